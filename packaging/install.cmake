# What "cmake --install" puts where (below the prefix):
#   bin/tolvar, bin/tolvar16
#   share/tolvar/                    the tables and their README
#   share/doc/tolvar/                README.md, the manual (doc/), copyright, changelog.gz,
#                                    examples/
#   share/man/man1/tolvar.1.gz       tolvar16.1.gz links to it
#   share/man/man5/tolvar.dat.5.gz
#   share/bash-completion/completions/tolvar (tolvar16 links to it)
# The man pages, the changelog and the completion get the project's version
# and directories filled in; pages and changelog are compressed at build time
# (gzip -9n: no name, no time stamp).
set(TOLVAR_MAINTAINER "tolvar maintainers <maintainers@users.noreply.c-seed-0d9d60a2.example>"
    CACHE STRING "Who signs the changelog and maintains the Debian package")
set(TOLVAR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tolvar)
set(TOLVAR_STAGE ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS tolvar tolvar16 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

file(GLOB TOLVAR_TABLE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tables/*.dat)
install(FILES ${TOLVAR_TABLE_FILES} ${PROJECT_SOURCE_DIR}/tables/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tolvar)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${TOLVAR_DOC_DIR}/examples)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/doc/ DESTINATION ${TOLVAR_DOC_DIR}/doc)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${TOLVAR_DOC_DIR})

# Pages and changelog: source -> build/packaging/<name> (version filled in) -> .gz.
set(TOLVAR_COMPRESSED)
configure_file(${PROJECT_SOURCE_DIR}/completion/tolvar ${TOLVAR_STAGE}/completion/tolvar @ONLY)
# In the pages a long installed path may break after any slash ("\:").
string(REPLACE "/" "/\\:" TOLVAR_MAN_DATADIR "${CMAKE_INSTALL_FULL_DATADIR}")
foreach(page man/tolvar.1 man/tolvar.dat.5 packaging/changelog)
  get_filename_component(name ${page} NAME)
  configure_file(${PROJECT_SOURCE_DIR}/${page} ${TOLVAR_STAGE}/${name} @ONLY)
  add_custom_command(OUTPUT ${TOLVAR_STAGE}/${name}.gz
    COMMAND gzip -9nkf ${TOLVAR_STAGE}/${name}
    DEPENDS ${TOLVAR_STAGE}/${name} VERBATIM)
  list(APPEND TOLVAR_COMPRESSED ${TOLVAR_STAGE}/${name}.gz)
endforeach()
add_custom_target(tolvar_compressed_docs ALL DEPENDS ${TOLVAR_COMPRESSED})
file(CREATE_LINK tolvar.1.gz ${TOLVAR_STAGE}/tolvar16.1.gz SYMBOLIC)
file(CREATE_LINK tolvar ${TOLVAR_STAGE}/completion/tolvar16 SYMBOLIC)

install(FILES ${TOLVAR_STAGE}/tolvar.1.gz ${TOLVAR_STAGE}/tolvar16.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TOLVAR_STAGE}/tolvar.dat.5.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
install(FILES ${TOLVAR_STAGE}/changelog.gz DESTINATION ${TOLVAR_DOC_DIR})
install(FILES ${TOLVAR_STAGE}/completion/tolvar ${TOLVAR_STAGE}/completion/tolvar16
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tolvar)
