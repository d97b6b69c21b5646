# 6502-family example programs, assembled by tolvar and run on cc65's sim65
# (./setup --tests installs cc65); each computes its exit status, and the
# test checks it. A failing or silent-hanging run fails the test.
set(TOLVAR_SIM65_RUN ${CMAKE_CURRENT_LIST_DIR}/sim65_run.py)
set(TOLVAR_TABLES ${PROJECT_SOURCE_DIR}/tables)
set(TOLVAR_EXAMPLES ${PROJECT_SOURCE_DIR}/examples)

add_test(NAME simulator.6502.primes
         COMMAND python3 ${TOLVAR_SIM65_RUN} --tolvar $<TARGET_FILE:tolvar> --expect 54
                 ${TOLVAR_EXAMPLES}/6502/primes.asm ${TOLVAR_TABLES}/6502.dat)
add_test(NAME simulator.65c02.sort
         COMMAND python3 ${TOLVAR_SIM65_RUN} --tolvar $<TARGET_FILE:tolvar> --expect 111
                 ${TOLVAR_EXAMPLES}/65c02/sort.asm ${TOLVAR_TABLES}/6502.dat ${TOLVAR_TABLES}/65c02.dat)
# A 6502 program in the extended dialect that picks zero page through
# expressions: the bytes of its ca65 reference, and its checksum on sim65.
add_test(NAME simulator.6502.extended
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/extended_programs.py --tolvar $<TARGET_FILE:tolvar> --case 6502)
