; tests/simulators/programs/z80-macros.asm written out for GNU as
; (z80-unknown-coff-as), linked at $100: every macro expanded by hand.
CONSOLE = 0x11
COUNT = 16
CR = 13
LF = 10
STACK = 0xF800
HI = 1
CODE = 16002

        jp MAIN
SQUARES: .byte 0,1,4,9,16,25,36,49,64,81,100,121,144,169,196,225
SQEND:
ORIGIN: .word ORIGIN

MAIN:   ld sp,STACK
        call PUTS
        .ascii "SQUARES:"
        .byte 0
        ld hl,SQUARES
        ld b,SQEND-SQUARES
MAIN_NEXT:
        ld a,' '
        out (CONSOLE),a
        ld a,(hl)
        call PRDEC
        inc hl
        djnz MAIN_NEXT
        ld a,CR
        out (CONSOLE),a
        ld a,LF
        out (CONSOLE),a
        call PUTS
        .ascii "SUM: "
        .byte 0
        ld hl,SQUARES
        ld b,SQEND-SQUARES
        ld de,0
MAIN_SUM: ld a,(hl)
        add a,e
        ld e,a
        jr nc,MAIN_SAME
        inc d
MAIN_SAME: inc hl
        djnz MAIN_SUM
        ld a,d
        call PUTHEX
        ld a,e
        call PUTHEX
        ld a,CR
        out (CONSOLE),a
        ld a,LF
        out (CONSOLE),a
        call PUTS
        .ascii "COUNT: "
        .byte 0
        ld a,'0'+1
        out (CONSOLE),a
        ld a,'0'+6
        out (CONSOLE),a
        ld a,','
        out (CONSOLE),a
        ld a,' '
        out (CONSOLE),a
        ld a,'0'+1
        out (CONSOLE),a
        ld a,'0'+6
        out (CONSOLE),a
        ld a,'0'+0
        out (CONSOLE),a
        ld a,'0'+0
        out (CONSOLE),a
        ld a,'0'+2
        out (CONSOLE),a
        ld a,CR
        out (CONSOLE),a
        ld a,LF
        out (CONSOLE),a
        call PUTS
        .ascii "HELLO, WORLD!"
        .byte 0
        ld a,CR
        out (CONSOLE),a
        ld a,LF
        out (CONSOLE),a
        call PUTS
        .ascii "CHECKSUMS: "
        .byte 0
        ld hl,MSG
        ld c,0
SUMTEXT_LOOP_1: ld a,(hl)
        or a
        jr z,SUMTEXT_DONE_1
        add a,c
        ld c,a
        inc hl
        jr SUMTEXT_LOOP_1
SUMTEXT_DONE_1: ld a,c
        call PUTHEX
        ld a,' '
        out (CONSOLE),a
        ld hl,MSG+7
        ld c,0
SUMTEXT_LOOP_2: ld a,(hl)
        or a
        jr z,SUMTEXT_DONE_2
        add a,c
        ld c,a
        inc hl
        jr SUMTEXT_LOOP_2
SUMTEXT_DONE_2: ld a,c
        call PUTHEX
        ld a,CR
        out (CONSOLE),a
        ld a,LF
        out (CONSOLE),a
        call PUTS
        .ascii "ORIGIN: "
        .byte 0
        ld ix,ORIGIN
        ld a,(ix+HI)
        call PUTHEX
        ld a,(ix+HI-1)
        call PUTHEX
        ld a,' '
        out (CONSOLE),a
        ld a,(MSGEND-MSG+0x1200) >> 8
        call PUTHEX
        ld a,(MSGEND-MSG) & 0xFF
        call PUTHEX
        ld a,CR
        out (CONSOLE),a
        ld a,LF
        out (CONSOLE),a
        ld a,CR
        out (CONSOLE),a
        ld a,LF
        out (CONSOLE),a
        halt

PUTS:   ex (sp),hl
PUTS_LOOP: ld a,(hl)
        inc hl
        or a
        jr z,PUTS_DONE
        out (CONSOLE),a
        jr PUTS_LOOP
PUTS_DONE: ex (sp),hl
        ret

PUTHEX: push af
        rrca
        rrca
        rrca
        rrca
        call PUTHEX_DIGIT
        pop af
PUTHEX_DIGIT: and 0x0F
        add a,'0'
        cp '9'+1
        jr c,PUTHEX_SHOW
        add a,'a'-'9'-1
PUTHEX_SHOW: out (CONSOLE),a
        ret

PRDEC:  push bc
        ld d,0
        ld b,100
        call PRDEC_PLACE
        ld b,10
        call PRDEC_PLACE
        add a,'0'
        out (CONSOLE),a
        pop bc
        ret
PRDEC_PLACE: ld c,'0'-1
PRDEC_COUNT: inc c
        sub b
        jr nc,PRDEC_COUNT
        add a,b
        ld e,a
        ld a,c
        cp '0'
        jr nz,PRDEC_SHOW
        ld a,d
        or a
        jr z,PRDEC_QUIET
        ld a,c
PRDEC_SHOW: out (CONSOLE),a
        ld d,1
PRDEC_QUIET: ld a,e
        ret

MSG:    .ascii "HELLO, WORLD!"
        .byte 0
MSGEND:
