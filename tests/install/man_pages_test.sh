#!/bin/sh
# The man pages as built (version and directories filled in) format without
# a single warning, by groff itself and through man.
#   man_pages_test.sh PAGE...
set -u
failures=0
for page in "$@"; do
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || { echo "FAIL: groff -man -ww -z $page: $warnings"; failures=$((failures + 1)); }
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "FAIL: man -l $page: $warnings"; failures=$((failures + 1)); }
  grep -q '@[A-Z_]*@' "$page" && { echo "FAIL: $page keeps a placeholder"; failures=$((failures + 1)); }
done
[ "$failures" = 0 ] && echo "man pages: $# pages without a warning"
exit "$failures"
