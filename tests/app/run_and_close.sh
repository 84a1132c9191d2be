#!/usr/bin/env bash
# Starts the program on a virtual X display, waits for its main window, presses the main
# window's close button (BitBtn5 at 518,325, 48 x 44) and checks that the program ends with
# exit code 0. Exits 77 (skipped) without Xvfb or xdotool.
set -uo pipefail
program=$1
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77
source "$(dirname "$0")/../x_session.sh"
x_session_start 1024x768

QT_QPA_PLATFORM=xcb "$program" &
pid=$!
window=$(x_session_wait_for_window '^Tessaro Lite v\.6\.0')
if [[ -z $window ]]; then
  echo "the main window did not appear"
  kill "$pid"
  exit 1
fi
# Let the splash fade out, then press the close button in the middle.
sleep 2
xdotool mousemove --window "$window" $((518 + 24)) $((325 + 22)) click 1
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program is still running after its main window was closed"
  kill "$pid"
  exit 1
fi
wait "$pid"
status=$?
echo "exit code $status"
exit "$status"
