// PC Engine (HuC6280): maps the I/O page and the RAM bank, clears the
// video RAM through the video chip's ports with ST0/ST1/ST2, copies a
// palette with a block transfer, then waits for each vertical blank,
// which its handler (not shown) signals by setting bit 7 of $20.
// Assemble with: tolvar -f tables/huc6280.dat
         ORG $E000
@START:  SEI
         CSH                 // full speed
         LDA =$FF
         TAM0                // MPR0: the I/O page
         LDA =$F8
         TAM1                // MPR1: RAM at $2000
         ST0 =0              // VDC register 0: write address
         ST1 =0
         ST2 =0
         ST0 =2              // VDC register 2: data
         LDY =$80            // 128 times 256 words
         CLX
@CLEAR:  ST1 =0
         ST2 =0
         INX
         BNE @CLEAR
         DEY
         BNE @CLEAR
         STZ $0402           // colour table address 0
         STZ $0403
         TIA @PAL,$0404,32   // 16 colours into the colour data port
         CLI
@FRAME:  BSR @VSYNC
         BRA @FRAME

// VSYNC: waits for the next vertical blank.
@VSYNC:  RMB7 $20
@WAIT:   BBR7 $20,@WAIT
         RTS

@PAL:    DW $000,$007,$038,$03F
         DW $1C0,$1C7,$1F8,$1FF
         DW $092,$0DB,$124,$16D
         DW $1B6,$1FF,$049,$000
