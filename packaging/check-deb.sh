#!/usr/bin/env bash
# Builds the Debian package, has lintian check it (any error or warning
# fails), unpacks it into a scratch root with the C library it needs, and
# runs there, through chroot, every bundled example with the installed
# executables and the tables named without a directory: the images must
# equal the build tree's. Needs root (chroot); run from the checkout.
#   packaging/check-deb.sh [BUILD_DIR_OF_THE_TEST_BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
built=$(cd "${1:-build}" && pwd)

cmake --workflow --preset package
deb=$(ls build-package/tolvar_*.deb)
echo "lintian on ${deb##*/}:"
lintian --fail-on error,warning --info --pedantic --show-overrides "$deb"
echo "lintian: no error, no warning"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
# The shared libraries of the executables: "name => /path (address)" or "/path (address)".
for lib in $(for exe in tolvar tolvar16; do ldd "$root/usr/bin/$exe"; done | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }' | sort -u); do
  mkdir -p "$root$(dirname "$lib")"
  cp -L "$lib" "$root$lib"
done

failures=0
check() {  # check EXAMPLE TABLE...: EXAMPLE is a path below examples/
  local example=$1 args=() table
  shift
  for table in "$@"; do args+=(-f "$table"); done
  local want got status=0
  want=$(cd tables && "$built/tolvar" "${args[@]}" < "../examples/$example" 2>&1) || status=$?
  got=$(chroot "$root" /usr/bin/tolvar --search-tables "${args[@]}" < "$root/usr/share/doc/tolvar/examples/$example" 2>&1) || status=$?
  if [ "$status" = 0 ] && [ "$got" == "$want" ]; then
    echo "installed tolvar ${args[*]} < examples/$example: the build tree's image"
  else
    echo "FAIL: installed tolvar ${args[*]} < examples/$example: [$got], expected [$want]"
    failures=$((failures + 1))
  fi
}
check z80/hello.asm z80.dat
check 8080/hello.asm 8080.dat
check 6502/hello.asm 6502.dat
check 6502/primes.asm 6502.dat
check 65c02/hello.asm 6502.dat 65c02.dat
check 65c02/sort.asm 6502.dat 65c02.dat
check 6502x/hello.asm 6502.dat 6502x.dat
check 4510/hello.asm 4510.dat
check huc6280/hello.asm huc6280.dat
check z80/primes.asm z80.dat
check 8080/primes.asm 8080.dat
check sm83/hello.asm sm83.dat
check 8051/hello.asm 8051.dat
check stm8/hello.asm stm8.dat
check hc08/hello.asm hc08.dat
check rabbit/hello.asm rabbit.dat
check tlcs90/hello.asm tlcs90.dat
[ "$(chroot "$root" /usr/bin/tolvar16 --version-number)" == "$(chroot "$root" /usr/bin/tolvar --version-number)" ] ||
  { echo "FAIL: the two executables' version numbers differ"; failures=$((failures + 1)); }
for page in "$root"/usr/share/man/man*/*; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "FAIL: man -l ${page##*/}: $warnings"; failures=$((failures + 1)); }
done
exit "$failures"
