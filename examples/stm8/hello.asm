// STM8: count the one bits of each byte of a table. The counts go to
// RAM from $0010, their sum (a word, high byte first) to $0020, then
// the program stops in the loop at @DONE.
         ORG $8000
         INT @START          // the reset vector (no interrupts are used)
@START:  CLRW X              // X: the index into the table; the stack
                             // stays where reset put it, at the top of RAM
         LDW $20,X           // the sum starts at 0
@NEXT:   LD A,(@TABLE,X)
         CALL @BITS
         LD ($10,X),A        // the count of byte X
         ADD A,$21           // the sum, low byte
         LD $21,A
         CLR A
         ADC A,$20           // the carry into the high byte
         LD $20,A
         INCW X
         CPW X,=8
         JRNE @NEXT
@DONE:   JRA @DONE
// The number of one bits in A, returned in A; keeps X and Y.
@BITS:   CLR $00             // the count so far
@SHIFT:  TNZ A
         JREQ @LAST          // no one bit left
         SRL A               // the low bit into the carry
         JRNC @SHIFT
         INC $00
         JRA @SHIFT
@LAST:   LD A,$00
         RET
@TABLE:  DB $FF,$00,$0F,$81,$55,$80,$7E,$01
