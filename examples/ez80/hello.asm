// eZ80 in Z80 mode: the primes below 100 by a sieve whose multiples come
// from MLT, their count at $F800 and the primes from $F801 on; then the
// processor halts. Assemble with z80.dat and ez80.dat; it runs on ucsim's
// sz80 -t EZ80 (tables/README.md says how).
@START:  LD SP,$F800
         LD IX,$F800
         LD (IX+0),0         // no prime found yet
         LD HL,$F900         // the sieve: one flag per number below 100,
         LD (HL),0           // cleared by copying the first along
         LD DE,$F901
         LD BC,99
         LDIR
         LD C,2              // C: the candidate
@NEXT:   LD.SIS HL,$F900     // .SIS: 16-bit, as in Z80 mode anyway
         LD E,C
         LD D,0
         ADD HL,DE
         LD A,(HL)
         OR A
         JR NZ,@SKIP         // crossed out: not a prime
         INC (IX+0)
         LD E,(IX+0)         // store it at $F800 + count
         LEA HL,IX+0
         ADD HL,DE
         LD (HL),C
         LD B,C              // cross out C*C, C*(C+1), ... below 100
@CROSS:  LD D,C
         LD E,B
         MLT DE              // DE = C * B
         LD A,D
         OR A
         JR NZ,@SKIP
         LD A,E
         CP 100
         JR NC,@SKIP
         LD HL,$F900
         ADD HL,DE
         LD (HL),1
         INC B
         JR @CROSS
@SKIP:   INC C
         LD A,C
         CP 100
         JR C,@NEXT
         LD BC,(IX+0)        // the count and the first prime, as a pair
         TST A,C             // 2, the first prime, is even
         HALT
