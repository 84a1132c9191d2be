#!/usr/bin/env bash
# The real program on a small virtual X screen under a window manager (openbox, so windows
# have frames): 1280 x 720 at 100 %, and 2560 x 1440 at Qt scale factor 2 (1280 x 720 logical).
# The main window and the specification window start inside the work area, and pressing
# "Arrange" (clicked at its place) leaves both frames wholly inside it, the main window at the
# design's 550,10 where that fits.
# Exits 77 (skipped) when Xvfb, xdotool, xprop, xwininfo or openbox is missing.
set -uo pipefail
program=$1
for tool in Xvfb xdotool xprop xwininfo openbox; do
  command -v "$tool" >/dev/null || exit 77
done
source "$(dirname "$0")/../x_session.sh"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Outer frame of an X client window as "left top right bottom" (right and bottom exclusive).
frame_of() {
  local id=$1 x y w h extents l r t b
  # xwininfo's absolute position is the client's (xdotool's adds the frame offset again).
  read -r x y w h <<<"$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$NF}
    /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')"
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | grep -oE '[0-9]+, [0-9]+, [0-9]+, [0-9]+' | tr -d ',')
  read -r l r t b <<<"${extents:-0 0 0 0}"
  echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))"
}

# Checks that a window's frame lies inside the work area.
check_inside() {
  local what=$1 id=$2 left top right bottom
  read -r left top right bottom <<<"$(frame_of "$id")"
  echo "$what: frame $left,$top to $right,$bottom; work area $area"
  local ax ay aw ah
  read -r ax ay aw ah <<<"$area"
  ((left >= ax && top >= ay && right <= ax + aw && bottom <= ay + ah)) ||
    fail "$what: frame $left,$top-$right,$bottom leaves the work area $area"
}

run_on() {
  local size=$1 scale=$2
  echo "--- screen $size at scale $scale"
  x_session_start "$size"
  x_session_window_manager
  area=$(xprop -root _NET_WORKAREA | grep -oE '[0-9]+, [0-9]+, [0-9]+, [0-9]+' | head -1 | tr -d ',')
  [[ -n $area ]] || area="0 0 ${size%x*} ${size#*x}"

  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$program" >"$work/program.log" 2>&1 &
  local program_pid=$!
  x_session_track "$program_pid"
  local main
  main=$(x_session_wait_for_window '^Tessaro Lite v\.6\.0')
  [[ -n $main ]] || { echo "the main window did not appear"; exit 1; }
  sleep 2  # the splash fades out
  check_inside "main window at start" "$main"

  # Client-area points in logical pixels, clicked where the X server has them.
  click() { xdotool mousemove --window "$1" "$(($2 * scale))" "$(($3 * scale))" click 1; sleep 0.8; }
  click "$main" $((346 + 52)) $((325 + 22))  # "Калкулатор"
  local spec
  spec=$(xdotool search --onlyvisible --name '^Спецификация$' | head -1)
  [[ -n $spec ]] || { fail "the specification window did not appear"; return; }
  check_inside "specification window at its first show" "$spec"
  click "$spec" $((631 + 24)) $((435 + 19))  # "Arrange"
  check_inside "main window after Arrange" "$main"
  check_inside "specification window after Arrange" "$spec"
  local left top
  read -r left top _ _ <<<"$(frame_of "$main")"
  # Within a device pixel at scale 2: a frame border of one device pixel is half a logical one.
  ((left >= 550 * scale && left < 551 * scale && top >= 10 * scale && top < 11 * scale)) ||
    fail "the main window is at $left,$top, not at 550,10 (logical) where it fits"

  click "$spec" $((685 + 48)) $((435 + 19))  # "Изход"
  click "$main" $((518 + 24)) $((325 + 22))  # close the program
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
  x_session_stop
}

run_on 1280x720 1
run_on 2560x1440 2

if ((failures)); then
  echo "program output:"
  cat "$work/program.log"
  exit 1
fi
echo "all checks passed"
