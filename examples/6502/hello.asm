// Commodore 64: SYS 49152 prints a greeting three times through the
// KERNAL routine CHROUT, then returns to BASIC.
         ORG $C000
@START:  LDY =3
@AGAIN:  LDX =0
@NEXT:   LDA @MSG,X
         BEQ @LINE           // the zero byte ends the text
         JSR $FFD2           // CHROUT
         INX
         BNE @NEXT
@LINE:   DEY
         BNE @AGAIN
         RTS
@MSG:    DB $48,$45,$4C,$4C,$4F,$0D,0         // "HELLO", RETURN
