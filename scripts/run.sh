#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Only the
# program's own target is built: the tests and benchmarks are built by
# scripts/test.sh (and CI), not on the way to the first window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh --target fennowick1095
exec "${BUILD_DIR:-build}/fennowick1095" "$@"
