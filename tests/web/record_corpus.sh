#!/bin/sh
# Runs the end-to-end tests once more, recording every run of the real
# executables in CORPUS_DIR (tests/e2e/corpus_export.h):
#   record_corpus.sh E2E_TESTS CORPUS_DIR
# The language server's sessions are left out: the modules serve no editor,
# and those runs are not recorded.
set -eu
rm -rf "$2"
mkdir -p "$2"
TOLVAR_E2E_CORPUS="$2" "$1" --gtest_brief=1 --gtest_filter='-Protocol/LanguageServer.*:Documents/LanguageServerDocuments.*'
