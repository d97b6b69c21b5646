; tests/simulators/programs/6502-macros.asm written out for ca65 and
; ld65: every macro expanded by hand.
PTR = $10
SUM = PTR+2
LETTERS = $16
COUNT = 40
EXIT = $FFF9

        .org $01F4

        .byte "sim65"
        .byte 2,0,0
        .word $0200,START

START:  lda #0
        ldx #7
CLEAR:  sta PTR,x
        dex
        bpl CLEAR
        lda #<TABLE
        sta PTR
        lda #>TABLE
        sta PTR+1
        ldy #0
SUMUP:  lda (PTR),y
        clc
        adc SUM
        sta SUM
        bcc SAME
        inc SUM+1
SAME:   iny
        cpy #<(TEND-TABLE)
        bne SUMUP
        lda #<TEXT
        sta PTR+4
        lda #>TEXT
        sta PTR+4+1
        ldy #0
NEXT:   lda (PTR+4),y
        beq DONE
        cmp #'A'
        bcc OTHER
        cmp #'Z'+1
        bcs OTHER
        inc LETTERS
OTHER:  iny
        bne NEXT
DONE:   lda SUM
        eor SUM+1
        clc
        adc LETTERS
        clc
        adc a:HERE
        and #%01111111
        jmp EXIT

TABLE:
        .repeat COUNT, I
        .byte <(I*I+I*7+1)
        .endrepeat
TEND:
HERE:   .word HERE
TEXT:   .byte "Hello, World! ABC xyz",0
