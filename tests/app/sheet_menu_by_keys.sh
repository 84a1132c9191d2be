#!/usr/bin/env bash
# The specification sheet's context menu in the real program under X11 and a window manager:
# the Menu key (which X11 also turns into a context-menu request of its own), Shift+F10 and a
# right click each open exactly one menu; in a cell edit the Menu key opens the edit's own,
# smaller menu; an item chosen with the arrow keys and Enter runs its command, and so does its
# shortcut (Arrange and Ctrl+R, whose effect shows in the windows' places).
# Exits 77 (skipped) when Xvfb, xdotool, xprop or openbox is missing.
set -uo pipefail
program=$1
for tool in Xvfb xdotool xprop openbox; do
  command -v "$tool" >/dev/null || exit 77
done
source "$(dirname "$0")/../x_session.sh"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The screen is wide enough for Arrange's places (on a narrower one Arrange keeps the windows
# inside it).
x_session_start 1920x1200
x_session_window_manager

QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
program_pid=$!
x_session_track "$program_pid"
main_window=$(x_session_wait_for_window '^Tessaro Lite v\.6\.0')
[[ -n $main_window ]] || { echo "the main window did not appear"; exit 1; }
sleep 2  # the splash fades out

xdotool key --clearmodifiers ctrl+k
sleep 1
sheet_window=$(xdotool search --onlyvisible --name '^Спецификация$' | head -1)
[[ -n $sheet_window ]] || { echo "Ctrl+K did not show the specification window"; exit 1; }

# The program's visible windows besides its two: its open menus.
menus() { xdotool search --onlyvisible --pid "$program_pid" | grep -vx -e "$main_window" -e "$sheet_window"; }
menu_width() { xdotool getwindowgeometry "$(menus | head -1)" | awk '/Geometry/ {split($2, s, "x"); print s[1]}'; }
position() { xdotool getwindowgeometry "$1" | awk '/Position/ {print $2}'; }
expect_menus() {
  local count
  count=$(menus | wc -l)
  [[ $count -eq $1 ]] || fail "$2: $count menus open, expected $1"
}

# Cell (1, 2): the sheet at 8,8 inside the window, 80-pixel columns, 22-pixel rows.
xdotool mousemove --window "$sheet_window" $((8 + 2 + 80 + 40)) $((8 + 2 + 2 * 22 + 11)) click 1
sleep 0.5
expect_menus 0 "at start"

xdotool key Menu
sleep 0.7
expect_menus 1 "Menu key"
sheet_menu_width=$(menu_width)
xdotool key Escape
sleep 0.5
expect_menus 0 "Escape after the Menu key"

xdotool key shift+F10
sleep 0.7
expect_menus 1 "Shift+F10"
xdotool key Escape
sleep 0.5

xdotool mousemove --window "$sheet_window" $((8 + 2 + 3 * 80 + 40)) $((8 + 2 + 22 + 11)) click 3
sleep 0.7
expect_menus 1 "right click"
xdotool key Escape
sleep 0.5

xdotool type 7  # opens a cell edit
sleep 0.3
xdotool key Menu
sleep 0.7
expect_menus 1 "Menu key in a cell edit"
edit_menu_width=$(menu_width)
[[ -n $edit_menu_width && $edit_menu_width -lt $sheet_menu_width ]] ||
  fail "the Menu key in a cell edit opened a menu $edit_menu_width wide, the sheet's is $sheet_menu_width"
xdotool key Escape
sleep 0.3
xdotool key Escape  # and the edit, unchanged
sleep 0.3

before=$(position "$sheet_window")
xdotool key Menu
sleep 0.7
# Arrange is the fifth item from the bottom (Четене, Запис, Печат, Експорт в PDF below it).
xdotool key Up Up Up Up Up Return
sleep 0.7
expect_menus 0 "after Enter"
after=$(position "$sheet_window")
main_after=$(position "$main_window")
echo "specification window at $before, after Arrange at $after; main window at $main_after"
# The frames go to (550, 400) and (550, 10); the positions read are the client areas'.
[[ ${after%,*} -ge 550 && ${after%,*} -le 560 && ${after#*,} -ge 400 && ${after#*,} -le 450 ]] ||
  fail "Arrange chosen from the menu did not place the specification window"
[[ ${main_after%,*} -ge 550 && ${main_after%,*} -le 560 && ${main_after#*,} -ge 10 && ${main_after#*,} -le 60 ]] ||
  fail "Arrange chosen from the menu did not place the main window"

# Ctrl+R, Arrange's shortcut, from a window moved elsewhere.
xdotool windowmove "$sheet_window" 100 500
sleep 0.7
xdotool mousemove --window "$sheet_window" $((8 + 2 + 80 + 40)) $((8 + 2 + 2 * 22 + 11)) click 1
sleep 0.3
moved=$(position "$sheet_window")
xdotool key --clearmodifiers ctrl+r
sleep 0.7
after=$(position "$sheet_window")
echo "specification window moved to $moved, after Ctrl+R at $after"
[[ ${after%,*} -ge 550 && ${after%,*} -le 560 && ${after#*,} -ge 400 && ${after#*,} -le 450 ]] ||
  fail "Ctrl+R did not place the specification window"

# Close: the main window's close button (BitBtn5 at 518,325, 48 x 44); nothing is unsaved.
xdotool mousemove --window "$main_window" $((518 + 24)) $((325 + 22)) click 1
for _ in $(seq 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program still runs after its close button"

if ((failures)); then
  echo "program output:"
  cat "$work/program.log"
  exit 1
fi
echo "all checks passed"
