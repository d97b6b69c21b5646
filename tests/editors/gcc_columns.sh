#!/bin/sh
# Columns as gcc counts them: each line below holds a label that is never
# defined as its last "@" word. tolvar reports it in the gnu form; gcc,
# reading the same line as C, reports a stray "@" there. The column, the
# line as shown and the place of the caret must be the same.
#   gcc_columns.sh TOLVAR
set -eu
tolvar="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'NOP|00\nJUMP $|3F %%\nDB #|#\nDW $|$\n' > t.dat
# Tabs, two-byte and wide UTF-8 characters, a combining mark, a byte that
# is no UTF-8, a tab inside a string, bytes that form no character (an
# overlong form, a surrogate, a cut sequence).
printf '\tJUMP\t@NOPE\n' > 1.line
printf 'DB "\303\211\303\211", @NOPE\n' > 2.line
printf 'DB "\344\270\255\303\251", @NOPE // \344\270\255\n' > 3.line
printf ' \t DB "e\314\201\351", @NOPE\n' > 4.line
printf 'DB\t"a\tb",\t@NOPE\n' > 5.line
printf 'DB "\300\257\355\240\200\342\202", @NOPE\n' > 6.line
failed=0
for case in 1 2 3 4 5 6; do
  { echo NOP; cat "$case.line"; } > prog.asm
  { echo 'void f(void) {'; cat "$case.line"; echo '}'; } > prog.c
  status=0
  "$tolvar" --extended -f t.dat --gnu-errors --source prog.asm 2> tolvar.err || status=$?
  [ "$status" = 1 ] || { echo "FAIL: case $case: status $status"; failed=1; continue; }
  gcc -fsyntax-only prog.c 2> gcc.err || true
  # tolvar: "prog.asm:2:COL: error: ...", the line, the carets.
  ours="$(sed -n '1s/^prog\.asm:2:\([0-9]*\): error: .*/\1/p' tolvar.err)"
  our_line="$(sed -n 2p tolvar.err)"
  our_caret="$(sed -n 3p tolvar.err | sed 's/\^.*/^/')"
  # gcc: the last stray "@" on line 2, then the line and the caret after
  # the "    2 | " margin.
  theirs="$(grep -n '^prog\.c:2:[0-9]*: error: stray' gcc.err | tail -n 1)"
  at="${theirs%%:*}"
  their_column="$(echo "$theirs" | sed 's/^[0-9]*:prog\.c:2:\([0-9]*\):.*/\1/')"
  their_line="$(sed -n "$((at + 1))p" gcc.err | sed 's/^ *2 | //')"
  their_caret="$(sed -n "$((at + 2))p" gcc.err | sed 's/^ *| //')"
  if [ "$ours" != "$their_column" ] || [ "$our_line" != "$their_line" ] || [ "$our_caret" != "$their_caret" ]; then
    echo "FAIL: case $case: tolvar column $ours, gcc column $their_column"
    cat tolvar.err gcc.err
    failed=1
  else
    echo "case $case: column $ours as gcc"
  fi
done
exit "$failed"
