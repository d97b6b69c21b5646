        LD A,5
        STOP
        HALT
