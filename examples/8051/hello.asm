// 8051: copy eight numbers from a table in code memory to internal RAM
// at $40, sort them there in ascending order and add them up: the sum
// is left in $50 (high byte) and $51 (low byte), then the program
// stops in the loop at @DONE.
         ORG 0
@RESET:  LJMP @MAIN          // the reset vector
@MAIN:   MOV $81,=$2F        // SP: the stack above the bit area
         LCALL @COPY
         LCALL @SORT
         LCALL @SUM
@DONE:   SJMP @DONE
// Copy the table to $40 .. $47.
@COPY:   MOV DPTR,=@TABLE
         MOV R0,=$40         // where the next number goes
         MOV R7,=8           // numbers left
@COPY1:  CLR A
         MOVC A,@A+DPTR
         MOV @R0,A
         INC DPTR
         INC R0
         DJNZ R7,@COPY1
         RET
// Bubble sort of $40 .. $47: seven passes over the neighbour pairs,
// each one pair shorter than the last.
@SORT:   MOV R6,=7           // pairs in this pass
@PASS:   MOV R0,=$40         // R0 and R1: a pair of neighbours
         MOV R1,=$41
         MOV A,R6
         MOV R7,A            // pairs left in this pass
@PAIR:   MOV A,@R1
         CLR C
         SUBB A,@R0          // borrow: the right one is smaller
         JNC @KEEP
         MOV A,@R0
         XCH A,@R1
         MOV @R0,A
@KEEP:   INC R0
         INC R1
         DJNZ R7,@PAIR
         DJNZ R6,@PASS
         RET
// Add $40 .. $47 into the word at $50 (high) and $51 (low).
@SUM:    MOV $50,=0
         MOV $51,=0
         MOV R0,=$40
@ADDUP:  MOV A,@R0
         ADD A,$51
         MOV $51,A
         CLR A
         ADDC A,$50
         MOV $50,A
         INC R0
         CJNE R0,=$48,@ADDUP // up to the last number
         RET
@TABLE:  DB 200,17,99,5,250,64,128,3
