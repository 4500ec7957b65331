#!/usr/bin/env bash
# Runs a test program as a user sees it: on an X display of its own (Xvfb, 1280x1024, 96 dpi)
# under the openbox window manager with its default configuration, so that window frames,
# titles and the sizes that the window manager gives are real.
# Usage: under_window_manager.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
program=$1
shift

work=$(mktemp -d)
x_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$x_pid" ] && kill "$x_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the descriptor given.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
x_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

# A configuration folder of its own: openbox reads its defaults (/etc/xdg/openbox), never a
# user's settings; the startup command tells when it manages the screen.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
openbox --sm-disable --startup "touch $work/wm-ready" 2>"$work/openbox.log" &
wm_pid=$!
for _ in $(seq 100); do
  [ -e "$work/wm-ready" ] && break
  sleep 0.1
done
if [ ! -e "$work/wm-ready" ]; then
  echo "openbox did not start:" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi

export QT_QPA_PLATFORM=xcb
export LOMVARA_WINDOW_MANAGER=openbox
"$program" "$@"
