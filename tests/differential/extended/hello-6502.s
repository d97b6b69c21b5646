; examples/6502/hello-extended.asm for ca65 and ld65.
CHROUT = $FFD2
COUNT = $0003
        .org $C000
START:  ldy #<COUNT
AGAIN:  ldx #>COUNT
NEXT:   lda MSG,x
        beq LINE
        jsr CHROUT
        inx
        bne NEXT
LINE:   dey
        bne AGAIN
        rts
MSG:    .byte "HELLO", $0D, 0
