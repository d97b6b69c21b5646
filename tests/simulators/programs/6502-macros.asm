; Sums a table that REPT builds through a zero-page pointer, counts the
; capital letters of a text, and ends the run with a checksum of both as
; its exit status. A program for cc65's sim65 in the extended dialect
; (tolvar --extended -f tables/6502.dat).
@PTR:     EQU $10               ; zero page: a pointer, another at @PTR+4
@SUM:     EQU $(@PTR+2)         ; the sum, low byte first
@LETTERS: EQU $16
@COUNT:   EQU 40                ; entries in the table
@EXIT:    EQU $fff9             ; sim65's exit hook: the status is A

; LOADPTR ADDR [ZP]: the zero-page pointer at ZP (@PTR when not given) := ADDR.
        MACRO LOADPTR ADDR, ZP=@PTR
        lda =<\ADDR
        sta \ZP
        lda =>\ADDR
        sta \ZP+1
        ENDM

; ADD16 ZP: the word at ZP += A, or only its low byte when the sum of the
; table fits one.
        MACRO ADD16 ZP
        clc
        adc \ZP
        sta \ZP
        IF @COUNT*255 > 255
        bcc @.SAME
        inc \ZP+1
@.SAME:
        ENDIF
        ENDM

        ORG $01F4               ; the 12-byte header goes before $0200
        DB "sim65"
        DB 2,0,0                ; version 2, a 6502, C stack at $00
        DW $0200,@START         ; load address, reset address

@START: lda =0
        ldx =7
@.CLEAR: sta @PTR,x             ; zero page, X: $10..$17
        dex
        bpl @.CLEAR
        LOADPTR @TABLE
        ldy =0
@.SUM:  lda (@PTR),y
        ADD16 @SUM
        iny
        cpy =@TEND-@TABLE       ; later labels: a byte filled after the pass
        bne @.SUM
        LOADPTR @TEXT, @PTR+4
        ldy =0
@.NEXT: lda (@PTR+4),y
        beq @.DONE              ; the zero byte ends the text
        cmp ='A'
        bcc @.OTHER
        cmp ='Z'+1
        bcs @.OTHER
        inc @LETTERS
@.OTHER: iny
        bne @.NEXT
@.DONE: lda @SUM
        eor @SUM+1
        clc
        adc @LETTERS
        clc
        adc @HERE               ; the low byte of its own address
        and =%01111111          ; a status below 128
        jmp @EXIT

@TABLE:                         ; I*I+7*I+1 for I = 0 .. @COUNT-1, cut to a byte
        REPT @COUNT, @I
        DB @I*@I+@I*7+1&$ff
        ENDR
@TEND:
@HERE:  DW *
@TEXT:  DB "Hello, World! ABC xyz",0
