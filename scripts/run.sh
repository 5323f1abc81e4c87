#!/usr/bin/env bash
# Installs what is missing, builds, and starts Fennowick 1095.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec "${BUILD_DIR:-build}/fennowick1095" "$@"
