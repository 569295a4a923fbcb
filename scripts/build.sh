#!/usr/bin/env bash
# Configures and builds into build/ (or BUILD_DIR; Release unless BUILD_TYPE
# says otherwise), through ccache when it is installed. Extra arguments go to
# cmake's configure step; TARGET limits the build to one target.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${BUILD_DIR:-build}"
launcher=()
if command -v ccache >/dev/null; then
  # Paths relative to the checkout, so another clone or worktree of the
  # same sources reuses the cached objects.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)" ${TARGET:+--target "$TARGET"}
