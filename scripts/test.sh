#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest, then
# prints how long the build and the tests took.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
start=$(date +%s)
scripts/build.sh
built=$(date +%s)
status=0
(cd "${BUILD_DIR:-build}" && ctest --output-on-failure --parallel "$(nproc)") || status=$?
tested=$(date +%s)
printf 'Build: %d s, tests: %d s\n' $((built - start)) $((tested - built))
exit "$status"
