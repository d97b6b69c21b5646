// Count down from 300, then stop.
@TOP:   LOAD 300        // does not fit a byte: the word form
@LOOP:  LOAD $(@END-@TOP)
        BACK @LOOP
        JUMP @TOP
        PAD 4, NOP      // align the end on 4 bytes
@END:   HALT
