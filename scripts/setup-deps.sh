#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need, if any are missing.
# Safe to run again: it only calls apt-get when a package is not installed yet.
set -euo pipefail

PACKAGES=(
  g++ clang libclang-rt-14-dev cmake ninja-build ccache pkg-config lld
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libqt6svg6 libgl-dev libegl-dev libvulkan-dev
  libsqlite3-dev libpq-dev libsodium-dev libzip-dev zlib1g-dev mdbtools-dev
  libmuparser-dev
  fonts-liberation2
  xvfb xauth dbus at-spi2-core python3-pyatspi
  postgresql-15 postgresql-client-15
  python3-openpyxl unzip libxml2-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" != 0 ]; then
  command -v sudo >/dev/null || { echo "Please install as root: ${missing[*]}" >&2; exit 1; }
  SUDO=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}"
