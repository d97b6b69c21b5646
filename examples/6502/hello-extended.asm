// Commodore 64: SYS 49152 prints a greeting three times through the
// KERNAL routine CHROUT, then returns to BASIC. The extended dialect
// (tolvar --extended): named constants, a string, tabs.
@CHROUT:	EQU $FFD2		// KERNAL: write the character in A
@COUNT:	EQU $0003		// how many greetings
	ORG $C000
@START:	LDY =<@COUNT
@AGAIN:	LDX =>@COUNT		// the high byte: 0
@NEXT:	LDA @MSG,X
	BEQ @LINE		// the zero byte ends the text
	JSR @CHROUT
	INX
	BNE @NEXT
@LINE:	DEY
	BNE @AGAIN
	RTS
@MSG:	DB "HELLO\r",0		// RETURN ends the line
