#!/usr/bin/env bash
# Configures (once) and builds into ./build with Ninja.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  # Line tables only: the build links and compiles faster, and backtraces
  # still name files and lines. A debugging build configures by hand.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_DEBUG_INFO=lines "$@"
fi
cmake --build "$BUILD_DIR" --parallel
