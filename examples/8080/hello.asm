// CP/M: print a greeting three times through BDOS function 9,
// then return to CP/M.
@START:  MVI B,3
@AGAIN:  PUSH B
         LXI D,@MSG
         MVI C,9
         CALL 5
         POP B
         DCR B
         JNZ @AGAIN
         RET
@MSG:    DB $48,$45,$4C,$4C,$4F,$0D,$0A,$24   // "HELLO", CR, LF, "$"
