#!/usr/bin/env bash
# Installs tolvar with "cmake --install" into a scratch prefix and uses it as
# a user would, from an empty directory:
#   1. "tolvar --search-tables -f z80.dat < hello.asm" finds the installed table by name
#      (both executables), and the bytes equal the build tree's with
#      tables/z80.dat;
#   2. a table directory of TOLVAR_PATH comes before the installed one, and
#      an -I directory before both, but only for the -f after it;
#   3. default.dat is never searched; a name found nowhere, or holding a
#      slash, is "Cannot locate data file";
#   4. "man -l" shows every installed page without a warning;
#   5. the README and every page of the manual are installed;
#   6. the installed bash completion offers options, the installed tables
#      after -f and the values of --format.
# The executables look for the tables under the prefix they were built for,
# so this configures and builds its own tree for the scratch prefix.
#   install_test.sh CMAKE SOURCE_DIR WORK_DIR BUILT_TOLVAR
set -u
cmake=$1 source=$2 work=$3 built=$4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix="$work/prefix"
rm -rf "$prefix"
"$cmake" -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null &&
  "$cmake" --build "$work/build" -j8 --target tolvar tolvar16 tolvar_compressed_docs >/dev/null &&
  "$cmake" --install "$work/build" >/dev/null || { echo "FAIL: could not build and install"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
empty="$scratch/empty" path_dir="$scratch/path" include_dir="$scratch/include" input="$scratch/input"
mkdir "$empty" "$path_dir" "$include_dir"
cd "$empty" || exit 1
# Every run below is made in $empty, which stays empty.
example="$prefix/share/doc/tolvar/examples/z80/hello.asm"
z80_image=$("$built" -f "$source/tables/z80.dat" < "$example")
[ -n "$z80_image" ] || fail "the build tree's tolvar made no image of the Z80 example"

# expect NAME EXPECTED-STDOUT EXPECTED-STDERR EXPECTED-STATUS COMMAND... (stdin from $input)
expect() {
  local name=$1 out=$2 err=$3 status=$4
  shift 4
  local got_out got_err got_status
  got_out=$("$@" < "$input" 2>"$scratch/err"); got_status=$?
  got_err=$(cat "$scratch/err")
  [ "$got_out" == "$out" ] || fail "$name: standard output [$got_out], expected [$out]"
  [ "$got_err" == "$err" ] || fail "$name: standard error [$got_err], expected [$err]"
  [ "$got_status" == "$status" ] || fail "$name: status $got_status, expected $status"
}

bin="$prefix/bin"
cp "$example" "$input"
unset TOLVAR_PATH
expect "a bare name without the search: as it always was" "" "Fatal error: Cannot locate data file" 1 \
  "$bin/tolvar" -f z80.dat
expect "installed table" "$z80_image" "" 0 "$bin/tolvar" --search-tables -f z80.dat
expect "installed table, tolvar16" "$z80_image" "" 0 "$bin/tolvar16" --search-tables -f z80.dat
expect "installed table, an empty TOLVAR_PATH asks for the search" "$z80_image" "" 0 env TOLVAR_PATH= "$bin/tolvar" -f z80.dat
expect "installed table, TOLVAR_PATH elsewhere" "$z80_image" "" 0 env TOLVAR_PATH=/nonexistent: "$bin/tolvar" -f z80.dat

# Three directories hold a "z80.dat", each with its own NOP.
echo 'NOP|11' > "$path_dir/z80.dat"
echo 'NOP|22' > "$include_dir/z80.dat"
printf 'LOAD #|1C #\n' > "$path_dir/made-up.dat"
printf 'LOAD #|AA #\n' > "$path_dir/default.dat"
printf 'NOP\n' > "$input"
expect "NOP, installed" $'\n00 ' "" 0 "$bin/tolvar" --search-tables -f z80.dat
expect "-I alone searches its directory, not the tables" $'\n22 ' "" 0 "$bin/tolvar" -I "$include_dir" -f z80.dat
expect "TOLVAR_PATH before the installed directory" $'\n11 ' "" 0 \
  env TOLVAR_PATH="$path_dir" "$bin/tolvar" -f z80.dat
expect "-I before TOLVAR_PATH" $'\n22 ' "" 0 \
  env TOLVAR_PATH="$path_dir" "$bin/tolvar" -I "$include_dir" -f z80.dat
expect "-I before TOLVAR_PATH, tolvar16" $'\n22 ' "" 0 \
  env TOLVAR_PATH="$path_dir" "$bin/tolvar16" -I "$include_dir" -f z80.dat
expect "-I applies only to a later -f" $'\n11 ' "" 0 \
  env TOLVAR_PATH="$path_dir" "$bin/tolvar" -f z80.dat -I "$include_dir"
expect "TOLVAR_PATH, later entries" $'\n00 ' "" 0 \
  env TOLVAR_PATH="/nonexistent::$prefix/share/tolvar:$path_dir" "$bin/tolvar" -f z80.dat
printf 'LOAD 5\n' > "$input"
expect "a table only in TOLVAR_PATH" $'\n1C 05 ' "" 0 env TOLVAR_PATH="$path_dir" "$bin/tolvar" -f made-up.dat
expect "default.dat is not searched" "" "Fatal error: Cannot locate data file" 1 \
  env TOLVAR_PATH="$path_dir" "$bin/tolvar" -I "$path_dir"
expect "a name found nowhere" "" "Fatal error: Cannot locate data file" 1 \
  env TOLVAR_PATH="$path_dir" "$bin/tolvar" -f nosuch.dat
expect "a name with a slash is not searched" "" "Fatal error: Cannot locate data file" 1 \
  env TOLVAR_PATH="$path_dir" "$bin/tolvar" -f ./made-up.dat
expect "version number" "$(sed -n 's/^project(tolvar VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")" "" 0 "$bin/tolvar" --version-number

# Every installed page, the tolvar16 link included, without a warning.
for page in "$prefix"/share/man/man1/tolvar.1.gz "$prefix"/share/man/man1/tolvar16.1.gz \
            "$prefix"/share/man/man5/tolvar.dat.5.gz; do
  [ -e "$page" ] || { fail "$page is not installed"; continue; }
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l ${page##*/}: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q TOLVAR_PATH ||
    fail "man -l ${page##*/} does not tell TOLVAR_PATH"
done

# The README and the manual, page for page.
for page in "$source"/README.md "$source"/doc/*.md; do
  installed="$prefix/share/doc/tolvar/${page#"$source"/}"
  cmp -s "$page" "$installed" || fail "${page#"$source"/} is not installed as $installed"
done

# The completion, as bash runs it for a command line ending in the given words.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _tolvar; printf "%s\n" "${COMPREPLY[@]}"' \
    completion "$prefix/share/bash-completion/completions/tolvar" "$@"
}
# Options beyond the classic set come from the executable's --help-extensions.
[ "$(complete_words "$bin/tolvar" --vers)" == $'--version\n--version-number' ] ||
  fail "completion of --vers: $(complete_words "$bin/tolvar" --vers)"
[ "$(complete_words "$bin/tolvar16" -I)" == -I ] || fail "completion of -I: $(complete_words "$bin/tolvar16" -I)"
complete_words "$bin/tolvar" --gnu | grep -qx -- --gnu-errors || fail "completion of --gnu: $(complete_words "$bin/tolvar" --gnu)"
tables_z8=$(complete_words tolvar -f z8)
for table in "$prefix"/share/tolvar/z8*.dat; do
  echo "$tables_z8" | grep -qxF "${table##*/}" || fail "completion of -f z8 lacks ${table##*/}: $tables_z8"
done
[ "$(echo "$tables_z8" | grep -c .)" = "$(ls "$prefix"/share/tolvar/z8*.dat | wc -l)" ] ||
  fail "completion of -f z8 offers more than the z8 tables: $tables_z8"
[ "$(complete_words tolvar16 -I "$path_dir" -f ma)" == made-up.dat ] ||
  fail "completion of -f ma after -I: $(complete_words tolvar16 -I "$path_dir" -f ma)"
[ "$(complete_words tolvar --format i)" == ihex ] || fail "completion of --format i: $(complete_words tolvar --format i)"
[ -L "$prefix/share/bash-completion/completions/tolvar16" ] || fail "no completion for tolvar16"

[ -z "$(ls -A "$empty")" ] || fail "a run left files in the working directory"
[ "$failures" = 0 ] && echo "install: all checks passed"
exit "$failures"
