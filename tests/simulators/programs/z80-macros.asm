; Squares from a table that REPT builds, their sum and a text's checksum,
; printed on the console (data port $11 of the Altair's serial board)
; through macros; then the processor halts. The extended dialect
; (tolvar --extended -f tables/z80.dat), loaded and run at $100.
@CONSOLE:  EQU $11
@CASE:     EQU 2                ; hex digits: 1 upper case, 2 lower case
@COUNT:    EQU 16               ; how many squares
@CR:       EQU '\r'
@LF:       EQU '\n'
        IFNDEF @STACK
@STACK:    EQU $f800
        ENDIF

; PUTC CH: the character CH on the console.
        MACRO PUTC CH
        ld a,\CH
        out (@CONSOLE),a
        ENDM

; NEWLINE [COUNT]: COUNT line ends, one when not given.
        MACRO NEWLINE COUNT=1
        REPT \COUNT
        PUTC @CR
        PUTC @LF
        ENDR
        ENDM

; PRINT TEXT: the text, placed behind a call of @PUTS.
        MACRO PRINT TEXT
        call @PUTS
        db \TEXT,0
        ENDM

; DECIMAL N: the constant N in decimal, worked out while assembling.
        MACRO DECIMAL N
        IF \N < 10
        PUTC '0'+\N
        EXITM
        ENDIF
        DECIMAL \N/10
        PUTC '0'+\N%10
        ENDM

; SUMTEXT ADDR: A := the sum of the bytes of the zero-ended text at ADDR.
        MACRO SUMTEXT ADDR
        ld hl,\ADDR
        ld c,0
@.LOOP: ld a,(hl)
        or a
        jr z,@.DONE
        add a,c
        ld c,a
        inc hl
        jr @.LOOP
@.DONE: ld a,c
        ENDM

        jp @MAIN
@SQUARES:                       ; 0, 1, 4, ... 225
        REPT @COUNT, @I
        DB @I*@I
        ENDR
@SQEND:
@ORIGIN: DW *                   ; its own address
@HI:    EQU 1
@CODE:  EQU $(1000*@COUNT+@CASE) ; 16002

@MAIN:  ld sp,@STACK
        PRINT "SQUARES:"
        ld hl,@SQUARES
        ld b,@SQEND-@SQUARES
@.NEXT: PUTC ' '
        ld a,(hl)
        call @PRDEC
        inc hl
        djnz @.NEXT
        NEWLINE
        PRINT "SUM: "           ; of the squares, in hex
        ld hl,@SQUARES
        ld b,@SQEND-@SQUARES
        ld de,0
@.SUM:  ld a,(hl)
        add a,e
        ld e,a
        jr nc,@.SAME
        inc d
@.SAME: inc hl
        djnz @.SUM
        ld a,d
        call @PUTHEX
        ld a,e
        call @PUTHEX
        NEWLINE
        PRINT "COUNT: "
        DECIMAL @COUNT
        PUTC ','
        PUTC ' '
        DECIMAL @CODE
        NEWLINE
        PRINT "HELLO, WORLD!"
        NEWLINE
        PRINT "CHECKSUMS: "
        SUMTEXT @MSG
        call @PUTHEX
        PUTC ' '
        SUMTEXT @MSG+7          ; from "WORLD" on
        call @PUTHEX
        NEWLINE
        PRINT "ORIGIN: "
        ld ix,@ORIGIN
        ld a,(ix+@HI)
        call @PUTHEX
        ld a,(ix+@HI-1)
        call @PUTHEX
        PUTC ' '
        ld a,>@MSGEND-@MSG+$1200 ; $12
        call @PUTHEX
        ld a,<@MSGEND-@MSG       ; the length of the text
        call @PUTHEX
        NEWLINE 2
        HALT

; @PUTS: prints the zero-ended text behind the call and returns past it.
@PUTS:  ex (sp),hl
@.LOOP: ld a,(hl)
        inc hl
        or a
        jr z,@.DONE
        out (@CONSOLE),a
        jr @.LOOP
@.DONE: ex (sp),hl
        ret

; @PUTHEX: A in two hex digits.
@PUTHEX: push af
        rrca
        rrca
        rrca
        rrca
        call @.DIGIT
        pop af
@.DIGIT: and %00001111
        add a,'0'
        cp '9'+1
        jr c,@.SHOW
        IF @CASE == 1
        add a,'A'-'9'-1
        ELSEIF @CASE == 2
        add a,'a'-'9'-1
        ELSE
        add a,'?'-'9'-1
        ENDIF
@.SHOW: out (@CONSOLE),a
        ret

; @PRDEC: A (0..255) in decimal without leading zeros; keeps BC and HL.
@PRDEC: push bc
        ld d,0                  ; D: 1 once a digit has shown
        ld b,100
        call @.PLACE
        ld b,10
        call @.PLACE
        add a,'0'               ; the last digit always shows
        out (@CONSOLE),a
        pop bc
        ret
; The digit of the place B unless it is a leading zero; A := the remainder.
@.PLACE: ld c,'0'-1
@.COUNT: inc c
        sub b
        jr nc,@.COUNT
        add a,b                 ; undo the last subtraction
        ld e,a                  ; E: the remainder
        ld a,c
        cp '0'
        jr nz,@.SHOW
        ld a,d
        or a
        jr z,@.QUIET            ; a leading zero does not show
        ld a,c
@.SHOW: out (@CONSOLE),a
        ld d,1
@.QUIET: ld a,e
        ret

@MSG:   DB "HELLO, WORLD!",0
@MSGEND:
