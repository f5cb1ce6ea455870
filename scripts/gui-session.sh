#!/usr/bin/env bash
# Runs a command inside a private X display (Xvfb) with its own D-Bus session and the
# accessibility bus, so that Pellix started inside exposes its widgets over AT-SPI and a test
# can drive it as a user (or a screen reader) would, with python3-pyatspi.
#   bash scripts/gui-session.sh COMMAND [ARGS...]
# Inside, QT_ACCESSIBILITY=1 and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 are set. The Debian packages
# xvfb, xauth, dbus, at-spi2-core and python3-pyatspi come from scripts/setup-deps.sh. Use
# /usr/bin/python3 inside (the system Python holds pyatspi).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: gui-session.sh COMMAND [ARGS...]" >&2; exit 2; }
if [ -z "${VARODAN_GUI_SESSION_INNER:-}" ]; then
  export VARODAN_GUI_SESSION_INNER=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- bash "$0" "$@"
fi
unset QT_QPA_PLATFORM   # the offscreen platform has no accessibility bridge
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$runtime}
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
trap 'kill $bus 2>/dev/null || true; rm -rf "$runtime"' EXIT
# Wait (at most 10 s) until the accessibility bus answers.
for _ in $(seq 100); do
  if dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress \
       >/dev/null 2>&1; then
    break
  fi
  sleep 0.1
done
"$@"
