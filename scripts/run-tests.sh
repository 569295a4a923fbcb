#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds with warnings as errors and runs
# every test through ctest (widget tests on the offscreen platform).
#   --sanitize  the same in build-sanitize/ with AddressSanitizer and
#               UndefinedBehaviorSanitizer (VELOR_SANITIZE=ON): any finding,
#               leaks included, fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
if [ "${1:-}" = "--sanitize" ]; then
  export BUILD_DIR=build-sanitize
  BUILD_DIR=build-sanitize scripts/build.sh -DVELOR_WERROR=ON -DVELOR_SANITIZE=ON -DVELOR_BENCH=OFF
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  scripts/build.sh -DVELOR_WERROR=ON
fi
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
