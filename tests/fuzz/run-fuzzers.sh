#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (no recovery) in their own build tree, then runs
# each target for a bounded time from its seed corpus in tests/fuzz/corpus.
# A crash, a sanitizer report, a broken invariant, a hang or a memory blow-up
# fails the script; the input is kept under <build>/tests/fuzz/artifacts.
#
#   tests/fuzz/run-fuzzers.sh            # 60 s a target
#   TOLVAR_FUZZ_SECONDS=600 tests/fuzz/run-fuzzers.sh
set -euo pipefail

source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="${TOLVAR_FUZZ_BUILD_DIR:-$source_dir/build-fuzz}"
seconds="${TOLVAR_FUZZ_SECONDS:-60}"

cmake -S "$source_dir" -B "$build_dir" \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLVAR_SANITIZE=ON -DTOLVAR_FUZZ=ON -DCMAKE_CXX_FLAGS=-D_GLIBCXX_ASSERTIONS
cmake --build "$build_dir" -j8 --target fuzzers

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# target:seed corpus and dictionary
targets="program_full:program program_compact:program arguments_full:arguments
         arguments_compact:arguments expression_full:expression
         language_server_full:language_server language_server_compact:language_server"
failed=""
for entry in $targets; do
  target="${entry%%:*}"
  seeds="$source_dir/tests/fuzz/corpus/${entry##*:}"
  dict="$source_dir/tests/fuzz/dict/${entry##*:}.dict"
  work="$build_dir/tests/fuzz/work/$target"
  artifacts="$build_dir/tests/fuzz/artifacts/$target"
  mkdir -p "$work" "$artifacts"
  echo "=== fuzz_$target for ${seconds}s"
  if ! "$build_dir/tests/fuzz/fuzz_$target" "$work" "$seeds" \
      -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 -max_len=4096 \
      -dict="$dict" -artifact_prefix="$artifacts/" -print_final_stats=1; then
    failed="$failed fuzz_$target"
  fi
done

if [ -n "$failed" ]; then
  echo "fuzzing failed:$failed (inputs in $build_dir/tests/fuzz/artifacts)" >&2
  exit 1
fi
echo "fuzzing: no failures"
