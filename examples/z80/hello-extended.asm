// CP/M: print a greeting three times through BDOS function 2,
// one character at a time, then return to CP/M. The extended dialect
// (tolvar --extended): named constants, a string, tabs.
@BDOS:	EQU 5			// the CP/M entry point
@CONOUT:	EQU 2			// BDOS function: write the character in E
@COUNT:	EQU $0003		// how many greetings
@START:	LD B,<@COUNT
@AGAIN:	PUSH BC
	LD HL,@MSG
@NEXT:	LD A,(HL)
	OR A
	JR Z,@DONE		// the zero byte ends the text
	CALL @PUTC
	INC HL
	JR @NEXT
@DONE:	POP BC
	DJNZ @AGAIN
	RET
// Print the character in A; keeps HL.
@PUTC:	PUSH HL
	LD E,A
	LD C,@CONOUT
	CALL @BDOS
	POP HL
	RET
@MSG:	DB "HELLO\r\n",0
