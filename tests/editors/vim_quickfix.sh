#!/bin/sh
# A real editor reads the gnu error form: vim's quickfix list, with the gcc
# error format, finds the file, line, column and message of an error.
#   vim_quickfix.sh TOLVAR
set -eu
tolvar="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'NOP|00\nLOAD #|1C #\n' > t.dat
printf 'NOP\nNOP\n  LOAD @X, 1\n' > prog.asm
status=0
"$tolvar" -f t.dat --gnu-errors --source prog.asm 2> errors || status=$?
[ "$status" = 1 ] || { echo "FAIL: status $status"; exit 1; }
vim -u NONE -es -N -c 'compiler gcc' -c 'cgetfile errors' \
  -c 'call writefile(map(filter(getqflist(), "v:val.valid"), "bufname(v:val.bufnr) . \":\" . v:val.lnum . \":\" . v:val.col . \":\" . v:val.type . \":\" . v:val.text"), "found")' \
  -c 'qa!'
first="$(head -n 1 found)"
expected="prog.asm:3:3:e:Illegal opcode"
if [ "$first" != "$expected" ]; then
  echo "FAIL: vim's quickfix list holds '$first', expected '$expected'"
  cat errors
  exit 1
fi
echo "vim quickfix: $first"
