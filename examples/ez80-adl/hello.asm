// eZ80 in ADL mode: copy a text to $040000 through 24-bit pointers, add
// the 24-bit words of a table and keep the sum after the text, then halt.
// From reset (Z80 mode) JP.LIL enters ADL mode at @MAIN.
@START:  JP.LIL @MAIN
@MAIN:   LD SP,$0FF000       // a 24-bit stack pointer
         LD HL,@MSG
         LD DE,$040000
         LD BC,$(@END-@MSG)
         LDIR
         LD IX,@TABLE
         LD HL,0
         LD B,4
@ADD:    LD DE,(IX+0)        // three bytes: a 24-bit word
         ADD HL,DE
         LEA IX,IX+3
         DJNZ @ADD
         LD ($040006),HL     // after the text and its zero byte
         LD A,MB             // the upper address byte of Z80-mode code
         CALL @KEEP
         HALT
@KEEP:   LD ($040010),A
         RET
@MSG:    DB $48,$45,$4C,$4C,$4F,0     // "HELLO"
@END:
@TABLE:  DL $123456,$010000,$00FFFF,1
