// Rabbit 2000: the squares of eight numbers by MUL, their sum (in a
// stack slot reached with LD HL,(SP+n)), and what the Rabbit's 16-bit
// logic makes of it. The squares go to $C000 on, low byte first; the sum
// to $C010, the sum halved by RR HL to $C012, BOOL of the sum to $C014,
// the sum AND $00FF to $C016, the sum OR $0F0F to $C018, and $8001
// rotated left by RL DE to $C01A; then the program waits in the loop at
// @DONE. It runs on ucsim's sz80 -t R2K (see tables/README.md).
@START:  LD SP,$DFF0
         LJP @MAIN,0         // a long jump: XPC stays 0
@MAIN:   IPSET 1             // interrupts at priority 1 and above only
         LD IX,@DATA
         LD IY,$C000
         LD HL,0
         PUSH HL             // the running sum, at (SP+0)
         LD B,8
@NEXT:   PUSH BC             // the counter; the sum is now at (SP+2)
         LD HL,(IX+0)        // the next number
         LD B,H
         LD C,L
         LD D,H
         LD E,L
         MUL                 // HL:BC = BC * DE
         LD (IY+0),C
         LD (IY+1),B
         LD HL,(SP+2)
         ADD HL,BC
         LD (SP+2),HL
         INC IX
         INC IX
         INC IY
         INC IY
         POP BC
         DJNZ @NEXT
         POP HL
         LD ($C010),HL
         LCALL @LOGIC,0
         IPRES
@DONE:   JR @DONE
// The Rabbit's 16-bit logic on the sum in HL.
@LOGIC:  PUSH HL
         OR A                // no carry into RR HL
         RR HL
         LD ($C012),HL
         POP HL
         PUSH HL
         BOOL HL
         LD ($C014),HL
         POP HL
         PUSH HL
         LD DE,$00FF
         AND HL,DE
         LD ($C016),HL
         POP HL
         LD DE,$0F0F
         OR HL,DE
         LD ($C018),HL
         LD DE,$8001
         OR A
         RL DE
         LD ($C01A),DE
         LRET
@DATA:   DW 3,10,100,255
         DW 256,1000,181,7
