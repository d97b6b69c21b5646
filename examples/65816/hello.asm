// WDC 65816: switches to native mode with 16-bit registers, adds up a
// table of words through a direct-page pointer, keeping the sum on the
// stack and reading it back stack-relative, doubles it in a long
// subroutine, copies a message into a buffer with a block move, then
// returns to emulation mode and stops.
// Assemble with: tolvar -f tables/65816.dat
         ORG $8000
@START:  SEI
         CLC
         XCE                 // native mode
         REP =$30            // A, X and Y 16 bits wide
         LDA.W =$0000
         TCD                 // direct page at $0000
         STZ $12             // bank 0 for the long pointer
         LDA.W =@WORDS
         STA $10             // the pointer at $10
         LDX.W =$0000
         PEA $0000           // the running sum, on the stack
@ADD:    TXA
         ASL A
         TAY
         LDA ($10),Y
         CLC
         ADC $01,S
         STA $01,S
         INX
         CPX.W =8
         BNE @ADD
         PLA
         JSL @DOUBLE         // a long call, back by RTL
         STA.L @SUM          // a long store: bank 0, the label's address
         PER @MESSAGE        // the message's address, as the code runs
         PLX                 // source
         LDY.W =@BUFFER      // destination
         LDA.W =13           // 14 bytes
         MVN DST=$00,SRC=$00
         SEP =$30            // back to 8 bits
         LDA [$10]           // the first word's low byte, read long
         XBA
         SEC
         XCE                 // emulation mode
         BRL @STOP

@WORDS:  DW 1,2,3,5
         DW 8,13,21,34
@MESSAGE: DB $48,$45,$4C,$4C,$4F,$2C,$20
         DB $36,$35,$38,$31,$36,$21,$00
@SUM:    DW 0
@BUFFER: DW 0,0,0,0
         DW 0,0,0
@STOP:   STP

// DOUBLE: A times two, called from any bank.
@DOUBLE: ASL A
         RTL
