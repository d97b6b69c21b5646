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
#   4. "man -l" shows every installed page without a warning, and the
#      examples of tolvar(1) run as written, each in a directory that holds
#      the files they name;
#   5. the README and every page of the manual are installed;
#   6. the installed bash completion offers options, the values of
#      --format, --symbol-format, --word-bytes and --check-ignore, file names
#      after the options that name a file, and after -f the tables where the
#      run will look: the -I directories before it, and TOLVAR_PATH's and the
#      installed ones only when --search-tables or TOLVAR_PATH asks for that.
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

# The examples of tolvar(1), as a reader would copy them from the page
# (groff escapes undone, continued lines joined), run with the installed
# executables: each succeeds without a word on standard error.
man_examples() {
  zcat "$prefix/share/man/man1/tolvar.1.gz" | sed -n '/^\.SH EXAMPLES/,/^\.SH SEE/p' | sed -n '/^\.EX/,/^\.EE/p' |
    grep -v '^\.E[XE]' | sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\e/\\/g' | sed -e ':a' -e '/\\$/{N;s/\\\n//;ba' -e '}'
}
examples_run=0
while IFS= read -r command; do
  dir="$scratch/man-example"
  rm -rf "$dir" && mkdir -p "$dir/lib"
  cp "$prefix/share/doc/tolvar/examples/z80/hello.asm" "$dir/hello.asm"
  cp "$prefix/share/doc/tolvar/examples/65c02/sort.asm" "$dir/sort.asm"
  cp "$prefix/share/doc/tolvar/examples/made-up/made-up.dat" "$dir/lib/mycpu.dat"
  cp "$prefix/share/doc/tolvar/examples/made-up/hello.asm" "$dir/mine.asm"
  got_err=$(cd "$dir" && env -u TOLVAR_PATH PATH="$bin:$PATH" bash -c "$command" 2>&1 >/dev/null); got_status=$?
  [ "$got_status" = 0 ] && [ -z "$got_err" ] || fail "man page example [$command]: status $got_status, $got_err"
  examples_run=$((examples_run + 1))
done < <(man_examples)
[ "$examples_run" -gt 0 ] || fail "no example found in tolvar(1)"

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
# expect_completion NAME EXPECTED WORDS...: the completion of the last word.
expect_completion() {
  local name=$1 expected=$2 got
  shift 2
  got=$(complete_words "$@")
  [ "$got" == "$expected" ] || fail "completion $name: [$got], expected [$expected]"
}
installed_z8=$(cd "$prefix/share/tolvar" && printf '%s\n' z8*.dat | sort -u)
both_z8=$(cd "$prefix/share/tolvar" && printf '%s\n' z8*.dat z80.dat | sort -u)
expect_completion "of --format" $'bin\nc\nhex\nihex\nlogisim\nmemh\nmif\nsrec' tolvar --format ''
expect_completion "of --format b" bin tolvar --format b
expect_completion "of --symbol-format" $'mlb\nplain\nsym\nvice' tolvar16 --symbol-format ''
expect_completion "of --word-bytes" $'1\n2' tolvar --word-bytes ''
expect_completion "of --check-ignore un" $'unmatchable\nundeclared-tilde\nundeclared-signed\nundeclared-field\nunused-operand' tolvar --check-ignore un
expect_completion "of -f z8: no search, no table" "" tolvar -f z8
expect_completion "of -f z8 after --search-tables" "$installed_z8" tolvar --search-tables -f z8
expect_completion "of -f z8 after --search-tables undone" "" tolvar --search-tables --no-search-tables -f z8
expect_completion "of -f z8 after a value that reads like an option" "" tolvar --source-name --search-tables -f z8
TOLVAR_PATH= expect_completion "of -f z8 with an empty TOLVAR_PATH" "$installed_z8" tolvar -f z8
TOLVAR_PATH="$path_dir" expect_completion "of -f z8 with TOLVAR_PATH" "$both_z8" tolvar -f z8
TOLVAR_PATH="$path_dir" expect_completion "of -f z8 with TOLVAR_PATH, search undone" "" \
  tolvar --no-search-tables -f z8
expect_completion "of -f ma after -I" made-up.dat tolvar16 -I "$path_dir" -f ma
expect_completion "of -f z8 after -I" z80.dat tolvar -I "$include_dir" -f z8
files_dir="$scratch/files"
mkdir "$files_dir" && touch "$files_dir/prog.asm" "$files_dir/prog.lst"
for option in --listing --symbols -o --output --source; do
  got=$(cd "$files_dir" && complete_words tolvar "$option" pr)
  [ "$got" == $'prog.asm\nprog.lst' ] || fail "completion of $option pr: [$got]"
done
[ -L "$prefix/share/bash-completion/completions/tolvar16" ] || fail "no completion for tolvar16"

[ -z "$(ls -A "$empty")" ] || fail "a run left files in the working directory"
[ "$failures" = 0 ] && echo "install: all checks passed"
exit "$failures"
