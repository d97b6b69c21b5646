// MEGA65 (4510) in C64 mode: SYS 49152 prints a greeting three times
// through CHROUT, reading the text through the base-page pointer at
// $FB/$FC with the Z register as index; INW steps the pointer word.
// Assemble with: tolvar -f tables/4510.dat
         ORG $C000
@START:  LDX =3
@AGAIN:  LDA @PTR
         STA $FB
         LDA $(@PTR+1)
         STA $FC
         LDZ =0
@NEXT:   LDA ($FB),Z
         BEQ @LINE           // the zero byte ends the text
         PHX
         JSR $FFD2           // CHROUT
         PLX
         INW $FB             // the pointer moves on, Z stays 0
         BRA @NEXT
@LINE:   DEX
         BNE @AGAIN
         RTS
@PTR:    DW @MSG
@MSG:    DB $48,$45,$4C,$4C,$4F,$0D,0         // "HELLO", RETURN
