// 68HC08 / HCS08: count the one bits of each byte of a table. The counts
// go to RAM from $0080, their sum (a word, high byte first) to $0090, the
// address just past the first count of 4 to $0094; then bit 0 of $0092 is
// set and the program stops in the loop at @DONE.
         ORG $FFB4           // the 74 bytes before the reset vector at $FFFE
@START:  LDHX =$0100
         TXS                 // the stack from $00FF down
         CLR $90             // the sum, high byte
         CLR $91             // the sum, low byte
         MOV =8,$93          // bytes left
         CLRH
         CLRX                // X: the index into the table
@NEXT:   LDA @TABLE,X
         PSHA                // the byte on the stack, at 1,SP
         CLR $80,X           // its count
@SHIFT:  TST 1,SP
         BEQ @LAST           // no one bit left
         LSR 1,SP            // the low bit into the carry
         BCC @SHIFT
         INC $80,X
         BRA @SHIFT
@LAST:   AIS =1              // drop the byte
         LDA $80,X
         ADD $91
         STA $91
         CLRA
         ADC $90             // the carry into the high byte
         STA $90
         INCX
         DBNZ $93,@NEXT
// Find the first count of 4: CBEQ compares and steps H:X on.
         LDHX =$0080
         LDA =4
@FIND:   CBEQ X+,@FOUND
         BRA @FIND
@FOUND:  STHX $94
         BSET 0,$92
@DONE:   BRSET 0,$92,@DONE
@TABLE:  DB $FF,$00,$0F,$81,$55,$80,$7E,$01
         DW @START           // the reset vector, at $FFFE
