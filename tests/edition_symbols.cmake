# The compact executable links no constant-expression or operand-expression
# code: none of the evaluators' names appears in its symbol table, while the
# full one has the entry points and the parser (which shows the check can see them; the
# optimiser may inline single levels of the parser).
# Run as: cmake -DFULL=<tolvar> -DCOMPACT=<tolvar16> -P edition_symbols.cmake
cmake_minimum_required(VERSION 3.25)
set(evaluator_names eval_expression ExpressionParser parse_sum parse_product parse_bitwise parse_primary
  evaluate_expression expression_ends)
set(always_in_full eval_expression ExpressionParser evaluate_expression expression_ends)

function(symbols_of binary out)
  execute_process(COMMAND nm -C ${binary} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "nm could not read ${binary}")
  endif()
  set(${out} "${listing}" PARENT_SCOPE)
endfunction()

symbols_of(${FULL} full_symbols)
symbols_of(${COMPACT} compact_symbols)
foreach(name ${evaluator_names})
  string(FIND "${full_symbols}" "${name}" in_full)
  string(FIND "${compact_symbols}" "${name}" in_compact)
  if(in_full EQUAL -1 AND name IN_LIST always_in_full)
    message(FATAL_ERROR "${name} is missing from ${FULL}")
  endif()
  if(NOT in_compact EQUAL -1)
    message(FATAL_ERROR "${name} is linked into ${COMPACT}")
  endif()
endforeach()
message(STATUS "the compact build links none of: ${evaluator_names}")
