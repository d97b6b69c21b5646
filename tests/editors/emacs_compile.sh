#!/bin/sh
# A real editor reads the gnu error form: Emacs' compilation mode, at the
# first error of tolvar's output, visits the source and puts point on the
# operand, after a tab and UTF-8 characters earlier on the line.
#   emacs_compile.sh TOLVAR
set -eu
tolvar="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'NOP|00\nDB #|#\n' > t.dat
printf 'NOP\n\t@\303\211\303\211: DB "\344\270\255", @NOPE // x\n' > prog.asm
status=0
"$tolvar" --extended -f t.dat --gnu-errors --source prog.asm 2> errors || status=$?
[ "$status" = 1 ] || { echo "FAIL: status $status"; exit 1; }
HOME="$work" emacs --batch -Q --eval '
(progn
  (require (quote compile))
  (setq coding-system-for-read (quote utf-8))
  (find-file "errors")
  (compilation-mode)
  (compilation--ensure-parse (point-max))
  (goto-char (point-min))
  (compile-goto-error)
  (write-region
   (format "%s:%d:%d:%s\n" (file-name-nondirectory buffer-file-name) (line-number-at-pos)
           (1+ (current-column)) (buffer-substring-no-properties (point) (min (point-max) (+ (point) 5))))
   nil "found"))' 2> emacs.log || { echo "FAIL: emacs"; cat emacs.log; exit 1; }
found="$(cat found)"
expected="prog.asm:2:23:@NOPE"
if [ "$found" != "$expected" ]; then
  echo "FAIL: Emacs lands on '$found', expected '$expected'"
  cat errors
  exit 1
fi
echo "emacs compilation mode: $found"
