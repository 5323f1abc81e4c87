#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Quick when everything is there: apt-get update runs only when a package
# is missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config lld
  qt6-base-dev qt6-pdf-dev libgl-dev
  libsqlite3-dev sqlite3 libminizip-dev zlib1g-dev libssl-dev libcups2-dev
  libxml2-utils poppler-utils qpdf
  cups-daemon cups-client
  xvfb xauth
  fonts-dejavu-core fonts-liberation
  # Fonts a desktop with an office suite has for "Arial" and "Helvetica":
  # the program prints in its own fonts, and the tests show that these
  # change nothing.
  fonts-liberation2 fonts-urw-base35
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
