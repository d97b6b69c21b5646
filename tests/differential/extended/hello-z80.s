; examples/z80/hello-extended.asm for GNU as (z80-unknown-coff-as), linked at $100.
BDOS = 5
CONOUT = 2
COUNT = 0x0003
START:  ld b,COUNT & 0xFF
AGAIN:  push bc
        ld hl,MSG
NEXT:   ld a,(hl)
        or a
        jr z,DONE
        call PUTC
        inc hl
        jr NEXT
DONE:   pop bc
        djnz AGAIN
        ret
PUTC:   push hl
        ld e,a
        ld c,CONOUT
        call BDOS
        pop hl
        ret
MSG:    .ascii "HELLO\r\n"
        .byte 0
