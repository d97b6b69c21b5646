#!/bin/sh
# Builds the WebAssembly modules and the playground page with emscripten:
#   build_wasm.sh SOURCE_ROOT BUILD_DIR     (the page lands in BUILD_DIR/page)
set -eu
root="$1"; out="$2"
command -v emcmake >/dev/null 2>&1 || { echo "emcmake not found: ./setup --tests installs emscripten"; exit 1; }
mkdir -p "$out"
if ! emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release >"$out/configure.log" 2>&1; then
  cat "$out/configure.log"
  exit 1
fi
cmake --build "$out" -j8
