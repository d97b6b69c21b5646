#!/usr/bin/env bash
# Resource bounds of both executables, measured with /usr/bin/time -v:
#   - a data file whose single line holds megabytes without "|" or newline
#     (and one whose template does) loads in bounded memory;
#   - a source of 100 MB of comment lines streams in constant memory, from a
#     file and from a pipe;
#   - 200,000 label definitions and 60,000 fix-ups complete;
#   - a data file of 100,000 entries loads and is searched;
#   - --check on 100,000 copies of one entry (each one shadowed) peaks at
#     most three times as high as assembling with them, and --explain on
#     them lists ten of each list and counts the rest;
#   - 2,000,000 labels in 64 MB of address space end with "Not enough memory";
#   - an error on a line of 100 MB in the gnu form shows a window of the line:
#     a few hundred bytes on standard error, and no more memory than the
#     source's own text, which the gnu form keeps;
#   - 65,534 includes (of one file, and of 4,096 files in turn) with
#     --listing and --gnu-errors complete within 16 MB.
# Each run must give its exact result; the streaming runs must stay within a
# few megabytes of the same run over a small input. Prints the peak resident
# set size of every run.
#
#   tests/fuzz/resources.sh [build-dir]     # default: build/, built if needed
set -euo pipefail

source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="${1:-$source_dir/build}"
if [ ! -x "$build_dir/tolvar" ] || [ ! -x "$build_dir/tolvar16" ]; then
  cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$build_dir" -j8 --target tolvar tolvar16
fi
build_dir="$(cd "$build_dir" && pwd)"  # the runs below work in a temporary directory
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package: time)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
slack_kb=4096  # what a huge input may add to the peak of a small one
failures=0

# measure <stdin-file> <expected stdout file> <executable> <args...>: runs
# once, checks status 0 and the exact output, sets peak to the peak RSS in kB.
measure() {
  local input="$1" expected="$2"
  shift 2
  if ! /usr/bin/time -v -o time.txt "$@" < "$input" > out.txt 2> err.txt; then
    echo "FAILED: $* < $input: $(head -c 300 err.txt)" >&2
    failures=$((failures + 1))
  elif ! cmp -s out.txt "$expected"; then
    echo "FAILED: $* < $input: unexpected output" >&2
    failures=$((failures + 1))
  fi
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt)
}

# report <build> <what> <peak kB or a word>
report() { printf '%-10s %-46s %9s\n' "$1" "$2" "$3"; }

# bounded <label> <small kB> <huge kB>
bounded() {
  if ! [[ "$2" =~ ^[0-9]+$ && "$3" =~ ^[0-9]+$ ]] || [ "$3" -gt $(($2 + slack_kb)) ]; then
    echo "FAILED: $1 grows with its input: $2 kB small, $3 kB huge" >&2
    failures=$((failures + 1))
  fi
}

printf '\n' > empty_image.txt
: > empty.asm
printf 'NOP|00\n' > nop.dat

# One data-file line of 64 MB without "|" or newline, and one whose template
# holds 64 MB; 1 MB each for comparison.
for size in 1 64; do
  head -c "$((size << 20))" /dev/zero | tr '\0' 'P' > "pattern_$size.dat"
  { printf 'X|'; head -c "$((size << 20))" /dev/zero | tr '\0' '0'; } > "template_$size.dat"
done

# 100 MB of comment lines of 79 characters (and 1 MB).
line="// $(printf '%076d' 0)"
{ yes "$line" || true; } | head -c $((100 << 20)) > comments_100.asm
{ yes "$line" || true; } | head -c $((1 << 20)) > comments_1.asm

# 200,000 labels, each given its own value by an ORG before it (the number
# modulo 65536), and 60,000 word fix-ups in six sweeps of 10,000 over the
# image (BUILD moves back 20,000 bytes, within the compact build's 16-bit
# line advance), each referring to a label defined before or after it.
awk 'BEGIN {
  for (i = 0; i < 200000; i++) printf "ORG %d\n@L%06d:\n", i % 65536, i;
  for (sweep = 0; sweep < 6; sweep++) {
    if (sweep > 0) print "BUILD 0";
    for (i = 0; i < 10000; i++) printf "DW @L%06d\n", (i * 7 + sweep * 33331) % 200000;
  }
}' > labels.asm
printf 'DW $|$\n' > dw.dat
# Fix-ups are resolved the one recorded last first, so the first sweep's
# values, little-endian, are what the image keeps.
awk 'BEGIN {
  for (i = 0; i < 10000; i++) {
    v = (i * 7) % 65536;
    if (i % 8 == 0) printf "\n";
    printf "%02X %02X ", v % 256, int(v / 256);
  }
  printf "\n";
}' > labels_image.txt

# 100,000 entries named by letters (digits in a name would be operands); the
# source uses the first entry, tried last, a middle one and the last one.
awk 'function name(i,  s, k) { s = ""; for (k = 0; k < 4; k++) { s = sprintf("%c", 65 + i % 26) s; i = int(i / 26) } return s }
     BEGIN { for (i = 0; i < 100000; i++) printf "OP%s #|%02X #\n", name(i), i % 256 }' > entries.dat
awk 'function name(i,  s, k) { s = ""; for (k = 0; k < 4; k++) { s = sprintf("%c", 65 + i % 26) s; i = int(i / 26) } return s }
     BEGIN { printf "OP%s 5\nOP%s 6\nOP%s 7\n", name(0), name(99999), name(50000) }' > entries.asm
printf '\n00 05 9F 06 50 07 \n' > entries_image.txt

# One line of 100 MB: an error at its column 80 in the gnu form.
{ printf 'NOP\nDB 1'; head -c $((100 << 20)) /dev/zero | tr '\0' '0'; printf '\n'; } > long_line.asm
long_line_kb=$((100 << 10))
# 100,000 copies of one entry: every copy but the last is shadowed.
awk 'BEGIN { for (i = 0; i < 100000; i++) print "LOAD #|1C #" }' > copies.dat
printf 'LOAD 5\n' > copies.asm
printf '\n1C 05 \n' > copies_image.txt

# 65,534 includes, the most a run takes: of one file, and of 4,096 files
# in turn.
mkdir inc
awk 'BEGIN { for (i = 0; i < 4096; i++) { printf "// file %d\n", i > ("inc/f" i ".asm"); close("inc/f" i ".asm") } }'
awk 'BEGIN { for (i = 0; i < 65534; i++) printf "INCLUDE \"inc/f%d.asm\"\n", i % 4096 }' > includes.asm
awk 'BEGIN { for (i = 0; i < 65534; i++) print "INCLUDE \"inc/f0.asm\"" }' > same_includes.asm
includes_kb=16384  # names, line records and the listing of 131,000 rows

# More labels than 64 MB hold.
awk 'BEGIN { for (i = 0; i < 2000000; i++) printf "@L%07d:\n", i }' > many_labels.asm
printf 'Fatal error: Not enough memory\n' > no_memory.txt

for build in tolvar tolvar16; do
  exe="$build_dir/$build"
  measure empty.asm empty_image.txt "$exe" -f pattern_1.dat && small=$peak
  measure empty.asm empty_image.txt "$exe" -f pattern_64.dat
  report "$build" "data-file line of 1 MB without | or newline" "$small kB"
  report "$build" "data-file line of 64 MB without | or newline" "$peak kB"
  bounded "$build data-file pattern" "$small" "$peak"

  measure empty.asm empty_image.txt "$exe" -f template_1.dat && small=$peak
  measure empty.asm empty_image.txt "$exe" -f template_64.dat
  report "$build" "data-file template of 64 MB" "$peak kB"
  bounded "$build data-file template" "$small" "$peak"

  measure comments_1.asm empty_image.txt "$exe" -f nop.dat && small=$peak
  report "$build" "source of 1 MB of comment lines" "$small kB"
  measure comments_100.asm empty_image.txt "$exe" -f nop.dat
  report "$build" "source of 100 MB of comment lines (file)" "$peak kB"
  bounded "$build comment source" "$small" "$peak"
  measure <(cat comments_100.asm) empty_image.txt "$exe" -f nop.dat
  report "$build" "source of 100 MB of comment lines (pipe)" "$peak kB"
  bounded "$build piped comment source" "$small" "$peak"

  measure labels.asm labels_image.txt "$exe" -f dw.dat
  report "$build" "200,000 labels and 60,000 fix-ups" "$peak kB"
  measure entries.asm entries_image.txt "$exe" -f entries.dat
  report "$build" "data file of 100,000 entries" "$peak kB"

  measure copies.asm copies_image.txt "$exe" -f copies.dat && assembling=$peak
  status=0
  /usr/bin/time -v -o time.txt "$exe" -f copies.dat --check < copies.asm > out.txt 2> err.txt || status=$?
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt)
  findings=$(grep -c 'warning: .* \[shadowed\]$' err.txt || true)
  if [ "$status" -ne 1 ] || [ "$findings" -ne 99999 ] || [ "$peak" -gt $((3 * assembling)) ]; then
    echo "FAILED: $build --check on 100,000 copies: status $status, $findings findings, $peak kB" \
      "against $assembling kB assembling" >&2
    failures=$((failures + 1))
  fi
  report "$build" "--check on 100,000 copies of one entry" "$peak kB"
  status=0
  "$exe" -f copies.dat --explain 'LOAD 5' --explain 'LOAD 5,X' < copies.asm > out.txt 2> err.txt || status=$?
  if [ "$status" -ne 1 ] || [ "$(wc -l < out.txt)" -ne 33 ] || [ "$(grep -c 'and 99990 more' out.txt)" -ne 2 ]; then
    echo "FAILED: $build --explain on 100,000 copies: status $status, $(wc -l < out.txt) lines" >&2
    failures=$((failures + 1))
  fi
  report "$build" "--explain on 100,000 copies of one entry" "$(wc -c < out.txt) bytes"

  for program in includes same_includes; do
    measure "$program.asm" empty_image.txt "$exe" -f nop.dat --extended --gnu-errors --listing "$program.lst"
    report "$build" "65,534 includes ($program.asm), listed" "$peak kB"
    if ! [[ "$peak" =~ ^[0-9]+$ ]] || [ "$peak" -gt "$includes_kb" ]; then
      echo "FAILED: $build with 65,534 includes ($program.asm): $peak kB" >&2
      failures=$((failures + 1))
    fi
  done

  status=0
  (ulimit -v 65536 && exec "$exe" -f dw.dat < many_labels.asm > out.txt 2> err.txt) || status=$?
  if [ "$status" -ne 1 ] || [ -s out.txt ] || ! cmp -s err.txt no_memory.txt; then
    echo "FAILED: $build with 2,000,000 labels in 64 MB: status $status, $(head -c 300 err.txt)" >&2
    failures=$((failures + 1))
  fi
  report "$build" "2,000,000 labels in 64 MB: Not enough memory" "clean"

  status=0
  /usr/bin/time -v -o time.txt "$exe" -f nop.dat --gnu-errors --source long_line.asm > out.txt 2> err.txt || status=$?
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt)
  if [ "$status" -ne 1 ] || [ "$(wc -c < err.txt)" -gt 1024 ] || ! head -n 1 err.txt | grep -q '^long_line.asm:2:80: error: '; then
    echo "FAILED: $build gnu error on a 100 MB line: status $status, $(wc -c < err.txt) bytes on standard error" >&2
    failures=$((failures + 1))
  fi
  report "$build" "gnu error on a line of 100 MB" "$peak kB"
  bounded "$build gnu error on a long line" "$long_line_kb" "$peak"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures resource check(s) failed" >&2
  exit 1
fi
echo "resource bounds: all runs complete and bounded"
