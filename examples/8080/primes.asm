// Intel 8080: the primes below 100 by the sieve of Eratosthenes, printed
// in decimal on the console (data port $11 of the Altair's serial board);
// their count is kept at $F800 and the primes from $F801 on; then the
// processor halts. It runs on simh's altairz80 (see tables/README.md).
@START:  LXI SP,$F800
         XRA A
         STA $F800           // no prime found yet
         LXI H,$F900         // the sieve: one flag per number below 100
         MVI B,100
@CLEAR:  MOV M,A
         INX H
         DCR B
         JNZ @CLEAR
         MVI C,2             // C: the candidate
@NEXT:   MOV A,C
         CALL @FLAG
         MOV A,M
         ORA A
         JNZ @SKIP           // crossed out: not a prime
         MOV A,C
         CALL @PRDEC
         MVI A,$20
         OUT $11
         LXI H,$F800
         INR M
         MOV L,M             // store the prime at $F800 + count
         MOV M,C
         MOV A,C             // cross out 2C, 3C, ... below 100
@CROSS:  ADD C
         CPI 100
         JNC @SKIP
         PUSH PSW
         CALL @FLAG
         MVI M,1
         POP PSW
         JMP @CROSS
@SKIP:   INR C
         MOV A,C
         CPI 100
         JC @NEXT
         MVI A,$0D
         OUT $11
         MVI A,$0A
         OUT $11
         HLT
// HL: the address of the flag of the number in A.
@FLAG:   MVI H,$F9
         MOV L,A
         RET
// Print A (0..255) in decimal without leading zeros, dividing by the
// powers of ten in @TENS; the last power is 1.
@PRDEC:  PUSH B
         LXI H,@TENS
         MOV C,A             // C: what is left to print
         MVI B,0             // B: the last digit printed, 0 before the first
@DIGIT:  MOV A,C
         CMP M
         JNC @PRINT          // a digit other than 0 always shows
         MOV A,B
         ORA A
         JNZ @PRINT          // so does a 0 after other digits
         MOV A,M
         DCR A
         JNZ @POWER          // and the last digit; a leading zero does not
@PRINT:  MOV A,C
         MVI B,$2F           // B counts up from "0"
@SUBTR:  INR B
         SUB M
         JNC @SUBTR
         ADD M               // undo the last subtraction
         MOV C,A
         MOV A,B
         OUT $11
@POWER:  MOV A,M
         INX H
         DCR A
         JNZ @DIGIT          // until the power 1 is done
         POP B
         RET
@TENS:   DB 100,10,1
