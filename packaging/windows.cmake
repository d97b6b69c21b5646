# The Windows archive: "cpack -G ZIP" in the windows preset's build tree
# makes tolvar-VERSION-windows-x86_64.zip, one folder of that name holding
#   tolvar.exe, tolvar16.exe
#   tables/              the tables and their README: the executables find
#                        them there by name
#   README.md, copyright
#   doc/                 the manual
#   man/                 the man pages, as text and as their source
#   examples/            one program per processor
install(TARGETS tolvar tolvar16 RUNTIME DESTINATION .)

file(GLOB TOLVAR_TABLE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tables/*.dat)
install(FILES ${TOLVAR_TABLE_FILES} ${PROJECT_SOURCE_DIR}/tables/README.md DESTINATION tables)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/doc/ DESTINATION doc)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION .)

# The pages with the version and the table folder filled in; a plain-text
# rendering of each beside its source, for readers without man.
set(TOLVAR_STAGE ${CMAKE_BINARY_DIR}/packaging)
set(TOLVAR_MAN_PAGES)
foreach(page tolvar.1 tolvar.dat.5)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/${page})
  file(READ ${PROJECT_SOURCE_DIR}/man/${page} text)
  # The installed tables directory is the folder beside the executables.
  string(REPLACE "@TOLVAR_MAN_DATADIR@/tolvar" "tables" text "${text}")
  string(CONFIGURE "${text}" text @ONLY)
  file(WRITE ${TOLVAR_STAGE}/man/${page} "${text}")
  list(APPEND TOLVAR_MAN_PAGES ${TOLVAR_STAGE}/man/${page})
endforeach()
find_program(TOLVAR_GROFF groff)
if(TOLVAR_GROFF)
  foreach(page tolvar.1 tolvar.dat.5)
    add_custom_command(OUTPUT ${TOLVAR_STAGE}/man/${page}.txt
      COMMAND ${CMAKE_COMMAND} -E env GROFF_NO_SGR=1
              ${TOLVAR_GROFF} -man -Tutf8 -P-c -P-b -P-u ${TOLVAR_STAGE}/man/${page} > ${TOLVAR_STAGE}/man/${page}.txt
      DEPENDS ${TOLVAR_STAGE}/man/${page} VERBATIM)
    list(APPEND TOLVAR_MAN_PAGES ${TOLVAR_STAGE}/man/${page}.txt)
  endforeach()
  add_custom_target(tolvar_man_text ALL DEPENDS ${TOLVAR_MAN_PAGES})
endif()
install(FILES ${TOLVAR_MAN_PAGES} DESTINATION man)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tolvar)
set(CPACK_PACKAGE_VENDOR "the tolvar developers")
set(CPACK_PACKAGE_FILE_NAME tolvar-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
