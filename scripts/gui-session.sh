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
  # The X server chooses a free display itself and reports it when it is ready (-displayfd):
  # xvfb-run -a looks for a free number first and starts the server after, so sessions started
  # at once could pick the same display. -noreset: by default the server resets whenever its
  # last client leaves, and a client connecting during the reset is refused ("could not connect
  # to display") or left without an answer; the accessibility bus launcher and the screenshots
  # connect and leave before and while Pellix starts (seen: 376 of 2,400 connections refused
  # from eight sessions connecting and leaving in turn, none with -noreset).
  outer=$(mktemp -d)
  Xvfb -noreset -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$outer/display" 2>"$outer/log" &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true; rm -rf "$outer"' EXIT
  for _ in $(seq 200); do
    [ -s "$outer/display" ] && break
    kill -0 $xvfb 2>/dev/null || { cat "$outer/log" >&2; echo "gui-session: Xvfb did not start" >&2; exit 1; }
    sleep 0.05
  done
  [ -s "$outer/display" ] || { echo "gui-session: Xvfb reported no display" >&2; exit 1; }
  DISPLAY=:$(head -n 1 "$outer/display")
  export DISPLAY
  status=0
  dbus-run-session -- bash "$0" "$@" || status=$?
  if [ $status -ne 0 ] && ! kill -0 $xvfb 2>/dev/null; then
    echo "gui-session: the X server $DISPLAY ended during the session" >&2
    cat "$outer/log" >&2
  fi
  exit $status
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
