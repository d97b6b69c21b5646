# The Debian package: "cpack -G DEB" in a build tree configured with the
# prefix the package installs to (the "package" preset: /usr), since the
# executables look for the tables under the prefix they were built for.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvar)
set(CPACK_PACKAGE_VENDOR "the tolvar developers")
set(CPACK_PACKAGE_CONTACT "${TOLVAR_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "table-driven cross-assembler for 8-bit processors")
set(CPACK_PACKAGE_DESCRIPTION "\
tolvar knows no instruction set of its own: data files pair instruction
patterns with encoding templates, so one program assembles for any
processor with 8- and 16-bit operands. It reads the source program on
standard input, resolves labels and constant expressions once the whole
source has been read, and writes the code image as hexadecimal text.
.
Tables for the Z80, the Intel 8080, the 6502 and the 65C02 are included,
found by name (tolvar -f z80.dat). tolvar16 is the compact build: 16-bit
values and no constant expressions.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps: nothing for static executables, libc6 and friends otherwise.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
