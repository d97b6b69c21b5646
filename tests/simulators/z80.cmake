# Z80-family example programs run on simulators: examples/z80/primes.asm on
# simh's altairz80 and ucsim's sz80, examples/8080/primes.asm on altairz80,
# examples/sm83/hello.asm on sz80 as a Game Boy CPU, examples/ez80/hello.asm
# on sz80 as an eZ80 in Z80 mode. The result in memory
# (and on the console) is checked; a failing simulator run fails the test.
foreach(case z80-altairz80 z80-sz80 8080-altairz80 sm83-sz80 ez80-sz80)
  add_test(NAME simulator.${case}
           COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/run_z80_family.py
                   --tolvar $<TARGET_FILE:tolvar> --case ${case})
endforeach()
# A Z80 program in the extended dialect (macros, REPT, IF, local labels,
# expressions): the bytes of its GNU as reference, and its text on altairz80.
add_test(NAME simulator.z80-extended-altairz80
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/extended_programs.py --tolvar $<TARGET_FILE:tolvar> --case z80)
