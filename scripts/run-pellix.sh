#!/usr/bin/env bash
# Builds Pellix (Release, in build/run) and starts it. Installs missing Debian packages first.
#   bash scripts/run-pellix.sh                     the local SQLite database (created on first start)
#   bash scripts/run-pellix.sh --pg "<conn>"       an existing PostgreSQL database, e.g.
#        --pg "host=localhost port=5432 dbname=pellix user=pellix"
#        (libpq's text with every keyword; needed once: it becomes the active database,
#        an empty one gets its tables; without password= PGPASSWORD, ~/.pgpass, then a prompt)
# Pellix is a desktop program: it needs a graphical session (X11 or Wayland). Without one,
# run it in the private display: bash scripts/gui-session.sh bash scripts/run-pellix.sh
set -euo pipefail
cd "$(dirname "$0")/.."

args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --pg) [ $# -ge 2 ] || { echo "--pg needs a connection string" >&2; exit 2; }
          args+=(--pg "$2"); shift 2 ;;
    -h|--help) sed -n 2,10p "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

bash scripts/setup-deps.sh run
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/varodan-ccache}
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARODAN_TESTS=OFF >/dev/null
cmake --build build/run -j "$(nproc)" --target pellix
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No graphical session (DISPLAY and WAYLAND_DISPLAY are unset). Pellix is built in build/run;" >&2
  echo "to run it in a private display: bash scripts/setup-deps.sh display &&" >&2
  echo "  bash scripts/gui-session.sh bash scripts/run-pellix.sh" >&2
  exit 1
fi
exec build/run/apps/pellix/Pellix "${args[@]}"
