#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for
# FUZZ_SECONDS (20 unless set) from its seed corpus under fuzz/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
CC=clang CXX=clang++ BUILD_DIR=build-fuzz TARGET=velor_fuzz \
  scripts/build.sh -DVELOR_FUZZ=ON -DVELOR_TESTS=OFF -DVELOR_BENCH=OFF \
  -DVELOR_FUZZ_SECONDS="${FUZZ_SECONDS:-20}"
ctest --test-dir build-fuzz --output-on-failure -L fuzz
