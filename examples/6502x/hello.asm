// NMOS 6502 with undocumented opcodes, on a Commodore 64 style system:
// SYS 49152 prints a greeting three times through CHROUT. The loop
// counter lives in zero page and is stepped by DCP (decrement memory,
// then compare it with A, here 0); LAX loads A and X in one instruction.
// Assemble with: tolvar -f tables/6502.dat -f tables/6502x.dat
         ORG $C000
@START:  LDA =3
         STA $FB             // lines still to print
@AGAIN:  LDY =0
@NEXT:   LAX @MSG,Y          // A and X both get the character
         BEQ @LINE           // the zero byte ends the text
         JSR $FFD2           // CHROUT
         INY
         BNE @NEXT
@LINE:   LDA =0
         DCP $FB             // $FB := $FB - 1, compared with A = 0
         BNE @AGAIN          // until the count reaches 0
         RTS
@MSG:    DB $48,$45,$4C,$4C,$4F,$0D,0         // "HELLO", RETURN
