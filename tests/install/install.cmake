# Installing: the man pages format without a warning, and an install into a
# scratch prefix works from an empty directory (its own build tree, since the
# executables look for the tables under the prefix they were built for).
add_test(NAME install.man_pages
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/man_pages_test.sh
          ${CMAKE_BINARY_DIR}/packaging/tolvar.1 ${CMAKE_BINARY_DIR}/packaging/tolvar.dat.5)
add_test(NAME install.scratch_prefix
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR}
          ${CMAKE_BINARY_DIR}/tests/install-scratch $<TARGET_FILE:tolvar>)
set_tests_properties(install.scratch_prefix PROPERTIES TIMEOUT 900)

# The version that --version-number prints, for the end-to-end cases.
target_compile_definitions(e2e_tests PRIVATE TOLVAR_VERSION="${PROJECT_VERSION}")
