#!/usr/bin/env bash
# Installs the Debian 12 ("bookworm") packages of the named sets, if any are missing.
#   bash scripts/setup-deps.sh run          building and running Pellix
#   bash scripts/setup-deps.sh display      the private X display of scripts/gui-session.sh
#   bash scripts/setup-deps.sh test         the tests (the display included) and the benchmarks
# Several sets may be named; without one, all are installed.
# Safe to run again: it only calls apt-get when a package is not installed yet.
set -euo pipefail

RUN_PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libqt6svg6 libgl-dev libegl-dev libvulkan-dev
  libsqlite3-dev libpq-dev libsodium-dev libzip-dev zlib1g-dev mdbtools-dev
  libmuparser-dev libical-dev
)
DISPLAY_PACKAGES=(
  fonts-liberation2
  xvfb xauth dbus at-spi2-core python3-pyatspi
)
TEST_PACKAGES=(
  clang libclang-rt-14-dev lld
  "${DISPLAY_PACKAGES[@]}"
  postgresql-15 postgresql-client-15
  python3-openpyxl unzip libxml2-utils poppler-utils
  libical-dev libxlsxwriter-dev
)

[ $# -gt 0 ] || set -- run test
PACKAGES=()
for set in "$@"; do
  case "$set" in
    run) PACKAGES+=("${RUN_PACKAGES[@]}") ;;
    display) PACKAGES+=("${DISPLAY_PACKAGES[@]}") ;;
    test) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
    *) echo "unknown package set: $set (run, display or test)" >&2; exit 2 ;;
  esac
done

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
