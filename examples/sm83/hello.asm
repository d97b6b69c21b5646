// Game Boy (SM83): the primes below 100 by the sieve of Eratosthenes.
// Their count goes to $C000, the primes to $C001 on, and their decimal
// text, each followed by a space, to $C080 on, ended by a zero byte; then
// the processor halts. It runs on ucsim's sz80 -t LR35902 (see
// tables/README.md).
@START:  LD SP,$DFF0
         XOR A
         LD ($C000),A        // no prime found yet
         LD DE,$C080         // DE: where the next character goes
         LD HL,$C100         // the sieve: one flag per number below 100
         LD B,100
@CLEAR:  LD (HL+),A
         DEC B
         JR NZ,@CLEAR
         LD C,2              // C: the candidate
@NEXT:   LD A,C
         CALL @FLAG
         LD A,(HL)
         OR A
         JR NZ,@SKIP         // crossed out: not a prime
         LD A,C
         CALL @PRDEC
         LD A,$20
         LD (DE),A
         INC DE
         LD HL,$C000
         INC (HL)
         LD L,(HL)           // store the prime at $C000 + count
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
         XOR A
         LD (DE),A           // the text ends with a zero byte
         HALT
// HL: the address of the flag of the number in A.
@FLAG:   LD H,$C1
         LD L,A
         RET
// Write A (0..255) in decimal without leading zeros at DE, dividing by
// the powers of ten in @TENS; the last power is 1.
@PRDEC:  PUSH BC
         LD HL,@TENS
         LD C,A              // C: what is left to write
         LD B,0              // B: the last digit written, 0 before the first
@DIGIT:  LD A,C
         CP (HL)
         JR NC,@WRITE        // a digit other than 0 always shows
         LD A,B
         OR A
         JR NZ,@WRITE        // so does a 0 after other digits
         LD A,(HL)
         DEC A
         JR NZ,@POWER        // and the last digit; a leading zero does not
@WRITE:  LD A,C
         LD B,$2F            // B counts up from "0"
@SUBTR:  INC B
         SUB (HL)
         JR NC,@SUBTR
         ADD A,(HL)          // undo the last subtraction
         LD C,A
         LD A,B
         LD (DE),A
         INC DE
@POWER:  LD A,(HL+)
         DEC A
         JR NZ,@DIGIT        // until the power 1 is done
         POP BC
         RET
@TENS:   DB 100,10,1
