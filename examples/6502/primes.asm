// Counts the primes below 256 with the sieve of Eratosthenes and ends
// the run with the count (54) as exit status. A program for cc65's
// sim65; tables/README.md says how to run it.
         ORG $01F4                      // the 12-byte header goes before $0200
         DB $73,$69,$6D,$36,$35         // "sim65"
         DB 2,0,0                       // version 2, a 6502, C stack at $00
         DW $0200,@START                // load address, reset address
@START:  LDX =0
         LDA =1
@FILL:   STA @SIEVE,X                   // every number is a candidate
         INX
         BNE @FILL
         STX @SIEVE                     // 0 and 1 are not prime (X is 0 again)
         STX $(@SIEVE+1)
         LDX =2
@NEXT:   LDA @SIEVE,X
         BEQ @SKIP                      // already crossed out
         JSR @CROSS
@SKIP:   INX
         CPX =16                        // factors below 16 are enough
         BNE @NEXT
         JSR @COUNT
         JMP $FFF9                      // sim65's exit hook: the status is A

// CROSS: clears the entries 2X, 3X, ... below 256; keeps X.
@CROSS:  STX $10                        // the step
         TXA
@MARK:   CLC
         ADC $10
         BCS @DONE                      // past 255
         TAY
         LDA =0
         STA @SIEVE,Y
         TYA
         BCC @MARK                      // the carry is still clear
@DONE:   RTS

// COUNT: A := the number of entries still set.
@COUNT:  LDY =0
         STY $11
@TALLY:  LDA @SIEVE,Y
         BEQ @NOT
         INC $11
@NOT:    INY
         BNE @TALLY
         LDA $11
         RTS

         PAD 256                        // the sieve: a byte per number
@SIEVE:  DB 0
