// Toshiba TLCS-90: copy a table of eight words into RAM with LDIR, add
// them up in HL, divide the sum by 8 with DIV and keep quotient and
// remainder, count the odd words with BIT and a DJNZ BC loop, and flag
// the result in the direct page ($FF00-$FFFF, spelt (FF00H+n)). There is
// no TLCS-90 simulator in Debian: the tests compare this image with the
// one sdastlcs90 makes. The image starts at $0100.
@START:  LD SP,$FF00
         LD HL,@TABLE
         LD DE,$FE00         // the copy in RAM
         LD BC,16
         LDIR
         LD IX,$FE00
         LD HL,0
         LD BC,8
@SUM:    ADD HL,(IX+0)
         INC IX
         INC IX
         DJNZ BC,@SUM
         LD ($FE10),HL       // the sum
         PUSH HL
         DIV HL,8            // L: the quotient, H: the remainder
         LD ($FE12),HL
         POP HL
         LD IY,$FE14
         MUL HL,3            // HL = L * 3
         LD (IY+0),HL
         LD IX,$FE00
         LD B,8
         LD C,0
@ODD:    BIT 0,(IX+0)
         JR Z,@EVEN
         INC C               // one more odd word
@EVEN:   INC IX
         INC IX
         DJNZ @ODD
         LD A,C
         LD (FF00H+$80),A    // the count of odd words, in the direct page
         SET 7,(FF00H+$81)
         RES 0,(FF00H+$81)
         INCX (FF00H+$82)
         CP A,4
         CALL NC,@MANY
@DONE:   JR @DONE
@MANY:   LDW (FF00H+$84),$CAFE
         RET
@TABLE:  DW 3,10,100,255
         DW 256,1000,181,7
