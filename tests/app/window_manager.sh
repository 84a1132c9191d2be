#!/usr/bin/env bash
# The real program on a virtual X display, as the X server sees it:
#  1. without a window manager, the main window's native window is made where it is shown
#     (no position but its final one ever exists, so nothing shows at the top-left corner);
#  2. under openbox, ticking "Винаги отгоре " (CheckBox1 at 243,325) and the reset by Ctrl+K
#     change _NET_WM_STATE_ABOVE on the same X window, which keeps its position and focus.
# Exits 77 (skipped) when Xvfb, xdotool, xev, xprop, xwininfo or openbox is missing.
set -uo pipefail
program=$1
for tool in Xvfb xdotool xev xprop xwininfo openbox; do
  command -v "$tool" >/dev/null || exit 77
done
source "$(dirname "$0")/../x_session.sh"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

x_session_start 1280x1024

program_pid=
main_window=
start_program() {
  QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
  program_pid=$!
  x_session_track "$program_pid"
  main_window=$(x_session_wait_for_window '^Tessaro Lite v\.6\.0')
  [[ -n $main_window ]] || { echo "the main window did not appear"; exit 1; }
  sleep 2  # the splash fades out
}

# Clicks at a point of the main window's client area.
click_main() {
  xdotool mousemove --window "$main_window" "$1" "$2" click 1
  sleep 0.7
}

close_program() {
  click_main $((518 + 24)) $((325 + 22))  # BitBtn5
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "the program still runs after its close button"
    kill "$program_pid"
  fi
  wait "$program_pid"
  local status=$?
  [[ $status -eq 0 ]] || fail "exit code $status"
}

client_position() {
  xwininfo -id "$main_window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    END {print x "," y}'
}

# --- 1. Placed before it is shown (no window manager: no frame, positions are the window's).
xev -root -event substructure >"$work/xev.log" 2>&1 &
xev_pid=$!
x_session_track "$xev_pid"
sleep 0.5
start_program
final=$(client_position)
hex=$(printf '0x%x' "$main_window")
# CreateNotify and ConfigureNotify lines name the window and its position, "window 0x..., (x,y)".
positions=$(grep -oE "window $hex, \(-?[0-9]+,-?[0-9]+\)" "$work/xev.log" |
  grep -oE '\(-?[0-9]+,-?[0-9]+\)' | tr -d '()' | sort -u)
echo "main window $hex at $final; positions it ever had: $(echo $positions)"
[[ -n $positions ]] || fail "no creation of the main window was seen"
[[ $positions == "$final" ]] || fail "the main window had other positions than $final: $(echo $positions)"
close_program
kill "$xev_pid" 2>/dev/null

# --- 2. Stay on top under a window manager.
x_session_window_manager
start_program
state() { xprop -id "$main_window" _NET_WM_STATE; }
position() { xdotool getwindowgeometry "$main_window" | awk '/Position/ {print $2}'; }
before_position=$(position)
before_active=$(xdotool getactivewindow)
echo "main window $main_window at $before_position, active window $before_active"
[[ $before_active == "$main_window" ]] || fail "the main window is not active at start"

check_same_window() {
  local what=$1
  local now
  now=$(xdotool search --onlyvisible --name '^Tessaro Lite v\.6\.0' | tr '\n' ' ')
  [[ $now == "$main_window " ]] || fail "$what: the main window is now X window(s) $now, was $main_window"
  [[ $(position) == "$before_position" ]] || fail "$what: moved from $before_position to $(position)"
}

click_main $((243 + 8)) $((325 + 8))  # tick CheckBox1
state | grep -q _NET_WM_STATE_ABOVE || fail "ticked: not above: $(state)"
check_same_window "ticked"
[[ $(xdotool getactivewindow) == "$main_window" ]] || fail "ticked: the main window lost the activation"
focus_ticked=$(xdotool getwindowfocus)

click_main $((243 + 8)) $((325 + 8))  # untick
state | grep -q _NET_WM_STATE_ABOVE && fail "unticked: still above: $(state)"
check_same_window "unticked"
[[ $(xdotool getwindowfocus) == "$focus_ticked" ]] || fail "unticked: the focus moved"

click_main $((243 + 8)) $((325 + 8))  # tick again, then Ctrl+K resets it
xdotool key --clearmodifiers ctrl+k
sleep 0.7
specification=$(xdotool search --onlyvisible --name '^Спецификация$' | head -1)
[[ -n $specification ]] || fail "Ctrl+K did not show the specification window"
state | grep -q _NET_WM_STATE_ABOVE && fail "after Ctrl+K: still above: $(state)"
check_same_window "after Ctrl+K"
if [[ -n $specification ]]; then
  xdotool mousemove --window "$specification" $((685 + 48)) $((435 + 19)) click 1  # "Изход"
  sleep 0.7
fi
close_program

if ((failures)); then
  echo "program output:"
  cat "$work/program.log"
  exit 1
fi
echo "all checks passed"
