// The primes below 100 by the sieve of Eratosthenes, printed in decimal
// on the console (data port $11 of the Altair's serial board); their
// count is kept at $F800 and the primes from $F801 on; then the processor
// halts. It runs on simh's altairz80 and on ucsim's sz80 (tables/README.md
// says how).
@START:  LD SP,$F800
         XOR A
         LD ($F800),A        // no prime found yet
         LD HL,$F900         // the sieve: one flag per number below 100
         LD B,100
@CLEAR:  LD (HL),0
         INC HL
         DJNZ @CLEAR
         LD C,2              // C: the candidate
@NEXT:   LD A,C
         CALL @FLAG
         LD A,(HL)
         OR A
         JR NZ,@SKIP         // crossed out: not a prime
         LD A,C
         CALL @PRDEC
         LD A,$20
         OUT ($11),A
         LD HL,$F800
         INC (HL)
         LD E,(HL)           // and store it at $F800 + count
         LD D,0
         ADD HL,DE
         LD (HL),C
         LD A,C              // cross out 2C, 3C, ... below 100
@CROSS:  ADD A,C
         CP 100
         JR NC,@SKIP
         PUSH AF
         CALL @FLAG
         LD (HL),1
         POP AF
         JR @CROSS
@SKIP:   INC C
         LD A,C
         CP 100
         JR C,@NEXT
         LD A,$0D
         OUT ($11),A
         LD A,$0A
         OUT ($11),A
         HALT
// HL: the address of the flag of the number in A.
@FLAG:   LD HL,$F900
         LD E,A
         LD D,0
         ADD HL,DE
         RET
// Print A (0..255) in decimal without leading zeros, dividing by the
// powers of ten in @TENS through IX.
@PRDEC:  PUSH BC
         LD IX,@TENS
         LD B,3              // three digits at most
         LD C,0              // C: digits printed so far
@DIGIT:  LD E,$2F            // E counts up from "0"
@SUBTR:  INC E
         SUB (IX+0)
         JR NC,@SUBTR
         ADD A,(IX+0)        // undo the last subtraction
         LD D,A              // D: the remainder
         LD A,E
         CP $30
         JR NZ,@SHOW         // a digit other than 0 always shows
         LD A,B
         DEC A
         JR Z,@SHOW          // so does the last digit
         LD A,C
         OR A
         JR Z,@QUIET         // a leading zero does not
@SHOW:   LD A,E
         OUT ($11),A
         INC C
@QUIET:  LD A,D
         INC IX
         DJNZ @DIGIT
         POP BC
         RET
@TENS:   DB 100,10,1
