#!/usr/bin/env bash
# The whole suite under AddressSanitizer and UBSan, in a build folder of its
# own (build-sanitize unless BUILD_DIR says otherwise). A finding of either
# ends the test program that met it, so the test fails and CTest prints the
# report. Prints how long the build and the tests took.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export BUILD_DIR=${BUILD_DIR:-build-sanitize}
start=$(date +%s)
scripts/build.sh -DFW_SANITIZE=ON
built=$(date +%s)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
(cd "$BUILD_DIR" && ctest --output-on-failure --parallel "$(nproc)") || status=$?
tested=$(date +%s)
printf 'Sanitizer build: %d s, tests: %d s\n' $((built - start)) $((tested - built))
exit "$status"
