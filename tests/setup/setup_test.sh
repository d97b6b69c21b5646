#!/bin/sh
# Checks ./setup without changing the machine: as neither root nor sudo it
# can only report, so a run that would install something fails here.
#   1. everything the suite needs is present (the suite is running), so
#      `./setup --tests` says nothing and succeeds;
#   2. a missing package is named, with status 1, and present ones are not;
#   3. the manual's list of what setup installs (doc/install.md) names
#      every package.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

export TOLVAR_SETUP_NO_ROOT=1 TOLVAR_SETUP_NO_SUDO=1

start=$(date +%s%N)
output="$("$root/setup" --tests 2>&1)"; status=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "second run of ./setup --tests: status $status, ${elapsed_ms} ms"
[ "$status" = 0 ] || fail "./setup --tests on a set-up machine: status $status"
[ -z "$output" ] || fail "./setup --tests on a set-up machine printed: $output"

fake="$(mktemp)"
trap 'rm -f "$fake"' EXIT
# awk is no package of its own: mawk (or gawk) provides it.
printf '# a comment\ncmake   # present\nawk\ntolvar-no-such-package\n\n' > "$fake"
output="$(TOLVAR_SETUP_PACKAGES="$fake" "$root/setup" 2>&1)"; status=$?
[ "$status" = 1 ] || fail "a missing package without root or sudo: status $status"
echo "$output" | grep -q 'missing: tolvar-no-such-package$' || fail "missing package not named: $output"
echo "$output" | grep -qw cmake && fail "a present package was named: $output"
echo "$output" | grep -qw awk && fail "a package that an installed one provides was named: $output"

"$root/setup" --bogus >/dev/null 2>&1; status=$?
[ "$status" = 2 ] || fail "an unknown argument: status $status"

# The manual's section on what setup installs lists every package.
section="$(sed -n '/^## What \.\/setup installs/,/^#/p' "$root/doc/install.md")"
for list in build tests; do
  for p in $(sed -e 's/#.*//' "$root/setup.d/$list.packages" | awk 'NF { print $1 }'); do
    echo "$section" | grep -q "\`$p\`" || fail "doc/install.md does not list $p ($list level)"
  done
done

[ "$failures" = 0 ] && echo "setup: all checks passed"
exit "$failures"
