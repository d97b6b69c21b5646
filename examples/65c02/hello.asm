// 65C02 on a Commodore 64 style system: SYS 49152 prints a greeting
// three times through CHROUT, reading the text through a zero-page
// pointer at $FB/$FC that is loaded from the word at @PTR.
// Assemble with: tolvar -f tables/6502.dat -f tables/65c02.dat
         ORG $C000
@START:  LDX =3
@AGAIN:  LDA @PTR
         STA $FB
         LDA $(@PTR+1)
         STA $FC
         LDY =0
@NEXT:   LDA ($FB),Y
         BEQ @LINE           // the zero byte ends the text
         PHY
         JSR $FFD2           // CHROUT
         PLY
         INY
         BRA @NEXT
@LINE:   DEX
         BNE @AGAIN
         STZ $FB
         RTS
@PTR:    DW @MSG
@MSG:    DB $48,$45,$4C,$4C,$4F,$0D,0         // "HELLO", RETURN
