#!/usr/bin/env bash
# Configures (once) and builds into ./build with Ninja: everything, or only
# the targets named with --target (scripts/run.sh builds the program alone).
# Other arguments go to the first configure.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
configure=()
targets=()
while (($#)); do
  case $1 in
    --target)
      targets+=(--target "$2")
      shift 2
      ;;
    *)
      configure+=("$1")
      shift
      ;;
  esac
done
if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  # Line tables only: the build links and compiles faster, and backtraces
  # still name files and lines. A debugging build configures by hand.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_DEBUG_INFO=lines "${configure[@]}"
fi
cmake --build "$BUILD_DIR" --parallel "${targets[@]}"
