#!/usr/bin/env bash
# Installs the reference assemblers of the differential tests: GNU as for the
# Z80 (binutils-z80), pasmo (Z80, and 8080 through Z80 mnemonics), ca65/ld65
# (cc65) and acme (6502, 65C02). Safe to run again.
set -euo pipefail
packages=(binutils-z80 pasmo cc65 acme python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
