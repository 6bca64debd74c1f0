#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Safe to run any number of times: packages already present are skipped.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-multimedia-dev
  libqt6sql6-sqlite libsqlite3-dev libqt6opengl6-dev libgl-dev libcups2-dev
  qt6-qpa-plugins
  fonts-liberation2 fonts-urw-base35 fonts-dejavu-core
  poppler-utils sqlite3 xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "Dependencies: all ${#PACKAGES[@]} packages are already installed."
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
