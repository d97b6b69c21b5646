#!/bin/sh
# Emacs' eglot, with the entry of editors/emacs, starts the language server
# for a program in a folder below the workspace's tolvar.args and shows the
# diagnostic of its error through flymake: the line, the column and the
# message (eglot puts the source in front); then formats a second program
# through the server.
#   eglot_lsp.sh TOLVAR SNIPPET
set -eu
tolvar="$1"
snippet="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'NOP|00\nLD A,#|3E #\nJP $|C3 $\n' > t.dat
printf -- '-f\nt.dat\n' > tolvar.args
mkdir src
printf 'NOP\nLD A,5\n  JP @NOWHERE\n' > src/prog.asm
printf '@A:LD A,5 // five\n  JP @A\n' > src/ok.asm
cat > check.el <<'ELISP'
(setq tolvar-lsp-command (list (getenv "TOLVAR") "--lsp"))
(find-file "src/prog.asm")
;; eglot-ensure connects once the command that opened the file is done.
(run-hooks 'post-command-hook)
(let ((deadline (+ (float-time) 30)) found)
  (while (and (not found) (< (float-time) deadline))
    (accept-process-output nil 0.05)
    (setq found (flymake-diagnostics)))
  (with-temp-file (expand-file-name "../result")
    (if (not found)
        (insert "no diagnostics\n")
      (dolist (d found)
        (let ((at (flymake-diagnostic-beg d)))
          (insert (format "%d:%d: %s\n" (with-current-buffer (flymake-diagnostic-buffer d) (line-number-at-pos at))
                          (with-current-buffer (flymake-diagnostic-buffer d) (save-excursion (goto-char at) (1+ (current-column))))
                          (flymake-diagnostic-text d))))))))
(find-file "ok.asm")
(run-hooks 'post-command-hook)
(let ((deadline (+ (float-time) 30)))
  (while (and (not (eglot-current-server)) (< (float-time) deadline))
    (accept-process-output nil 0.05)))
(eglot-format-buffer)
(append-to-file (point-min) (point-max) (expand-file-name "../result"))
(kill-emacs 0)
ELISP
TOLVAR="$tolvar" timeout 60 emacs -q --batch -l "$snippet" -l check.el < /dev/null > emacs.log 2>&1 || true
expected="3:6: tolvar: No match for label
@A:     LD A,5                  // five
        JP @A"
if [ "$(cat result 2>/dev/null)" != "$expected" ]; then
  echo "FAIL: eglot's diagnostics and formatted program are"
  cat result 2>/dev/null
  echo "expected"
  echo "$expected"
  cat emacs.log
  exit 1
fi
echo "eglot: the diagnostic and the formatted program as expected"
