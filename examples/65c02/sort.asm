// Sorts a table of 16 bytes in place by insertion sort, then folds the
// sorted table into one check byte and ends the run with it as exit
// status (111). A program for cc65's sim65 with a 65C02; load
// tables/6502.dat, then tables/65c02.dat. tables/README.md says how to
// run it.
         ORG $01F4                      // the 12-byte header goes before $0200
         DB $73,$69,$6D,$36,$35         // "sim65"
         DB 2,1,0                       // version 2, a 65C02, C stack at $00
         DW $0200,@START                // load address, reset address
@START:  JSR @SORT
         LDA @PTR                       // a zero-page pointer to the table
         STA $F0
         LDA $(@PTR+1)
         STA $F1
         JSR @FOLD
         JMP $FFF9                      // sim65's exit hook: the status is A

// SORT: a[0..15] in ascending order.
@SORT:   LDY =1
@OUTER:  LDA @DATA,Y
         STA $F2                        // the key
         TYA
         TAX                            // j := i
@INNER:  LDA $F2
         CMP $(@DATA-1),X
         BCS @PLACE                     // a[j-1] <= key: the place is j
         LDA $(@DATA-1),X
         STA @DATA,X                    // a[j] := a[j-1]
         DEX
         BNE @INNER
@PLACE:  LDA $F2
         STA @DATA,X
         INY
         CPY =16
         BNE @OUTER
         RTS

// FOLD: A := the table through the pointer at $F0 folded into one byte,
// each step doubling the sum and adding the next entry; keeps X.
@FOLD:   PHX
         STZ $F3
         LDY =0
@STEP:   LDA $F3
         ASL
         CLC
         ADC ($F0),Y
         STA $F3
         INY
         CPY =16
         BCC @STEP
         LDA ($F0)                      // the smallest entry must be 3
         DEC A
         DEC A
         DEC A
         BEQ @OK
         LDA =$FF                       // a wrong order shows as 255
         BRA @OUT
@OK:     LDA $F3
@OUT:    PLX
         RTS

@PTR:    DW @DATA
@DATA:   DB 91,17,240,3,56,200,128,77
         DB 9,64,33,255,18,150,42,100
