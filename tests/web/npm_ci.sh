#!/bin/sh
# Installs the browser test's driver from package-lock.json (npm ci), unless
# the installed tree already comes from this very lock file.
set -eu
cd "$(dirname "$0")"
if cmp -s package-lock.json node_modules/.tolvar-installed-lock 2>/dev/null; then exit 0; fi
npm ci --no-audit --no-fund
cp package-lock.json node_modules/.tolvar-installed-lock
