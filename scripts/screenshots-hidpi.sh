#!/usr/bin/env bash
# Takes the 200 % screenshots in docs/screenshots (*-200.png): the program on a virtual X
# display at Qt scale factor 2, each window's client area with ImageMagick's import.
#   scripts/screenshots-hidpi.sh <build folder>
# Needs Xvfb, xdotool and imagemagick.
set -euo pipefail
build=${1:-build/dev}
program=$build/app/tessarolite
out=docs/screenshots
scale=2
source "$(dirname "$0")/../tests/x_session.sh"
x_session_start 2560x1600

QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale LC_ALL=C.UTF-8 "$program" >"$work/program.log" 2>&1 &
pid=$!
x_session_track "$pid"

# The splash: the program's visible window of the splash's size (249 x 343 logical).
splash=
for _ in $(seq 200); do
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    if [[ $(xdotool getwindowgeometry "$id" | sed -n 's/ *Geometry: //p') == "$((249 * scale))x$((343 * scale))" ]]; then
      splash=$id
    fi
  done
  [[ -n $splash ]] && break
  sleep 0.05
done
sleep 0.3  # fully faded in
[[ -n $splash ]] && import -window "$splash" "$out/splash-200.png"

main=$(x_session_wait_for_window '^Tessaro Lite v\.6\.0')
sleep 2  # the splash fades out
import -window "$main" "$out/main-200.png"

# Points of the main window's client area, in logical pixels.
at() {
  local window=$1 x=$2 y=$3
  shift 3
  xdotool mousemove --window "$window" $((x * scale)) $((y * scale)) "$@"
}
# Two bar groups into the specification: 5 bars of 12 mm and 3 bars of 16 mm.
at "$main" 228 128 click --repeat 2 1
sleep 0.3
at "$main" 142 172 click --repeat 2 1
sleep 0.3
at "$main" 398 347 click 1  # "Калкулатор"
sleep 1
spec=$(xdotool search --onlyvisible --name '^Спецификация$' | head -1)
import -window "$spec" "$out/specification-200.png"
at "$spec" 732 454 click 1  # "Изход"
sleep 0.5

at "$main" 481 347 click 1  # About
sleep 1
about=$(xdotool search --onlyvisible --name '^About$' | head -1)
import -window "$about" "$out/about-200.png"
at "$about" 121 473 click 1  # "Close"
sleep 0.5
# The sheet holds unsaved rows, so closing would ask; the exit trap ends the program instead.
ls -l "$out"/*-200.png
