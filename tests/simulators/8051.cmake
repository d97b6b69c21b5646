# The 8051, STM8 and 68HC08 examples run on the ucsim simulators s51, sstm8
# and shc08 (sdcc-ucsim); each test checks the memory the program leaves and fails
# when the simulator is missing, fails or never reaches the end.
foreach(cpu 8051 stm8 hc08)
  add_test(NAME simulator.${cpu}
           COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/8051.py
                   --tolvar $<TARGET_FILE:tolvar> --cpu ${cpu})
endforeach()
# The Rabbit 2000 example on ucsim's sz80 -t R2K, checked the same way.
add_test(NAME simulator.rabbit
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/8051.py --tolvar $<TARGET_FILE:tolvar> --cpu rabbit)
