// CP/M: print a greeting three times through BDOS function 2,
// one character at a time, then return to CP/M.
@START:  LD B,3
@AGAIN:  PUSH BC
         LD HL,@MSG
@NEXT:   LD A,(HL)
         OR A
         JR Z,@DONE          // the zero byte ends the text
         CALL @PUTC
         INC HL
         JR @NEXT
@DONE:   POP BC
         DJNZ @AGAIN
         RET
// Print the character in A; keeps HL.
@PUTC:   PUSH HL
         LD E,A
         LD C,2
         CALL 5
         POP HL
         RET
@MSG:    DB $48,$45,$4C,$4C,$4F,$0D,$0A,0     // "HELLO", CR, LF
