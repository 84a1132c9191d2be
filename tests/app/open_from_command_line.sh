#!/usr/bin/env bash
# The real program started with a workbook on its command line, on a virtual X display:
# - a workbook written by another program (xlwt) opens the specification window
#   "Спецификация" beside the main window;
# - a file that is no workbook brings up the error box (captioned "tessarolite") over the
#   main window, the specification window stays hidden, and after OK the program runs on.
# Exits 77 (skipped) without Xvfb, xdotool or Debian's python3-xlwt.
set -uo pipefail
program=$1
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77
/usr/bin/python3 -c 'import xlwt' 2>/dev/null || exit 77
source "$(dirname "$0")/../x_session.sh"
x_session_start 1024x768

/usr/bin/python3 - "$work/График 1.xls" <<'EOF'
import sys
import xlwt
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Sheet1")
for r, row in enumerate([["Брой", "Диаметър", "Дължина"], [5, 12, 1], [3, 16, 2.5]]):
    for c, value in enumerate(row):
        sheet.write(r, c, value)
book.save(sys.argv[1])
EOF
printf 'count;diameter\n5;12\n' >"$work/notes.xls"

visible() {
  [[ -n $(xdotool search --onlyvisible --name "$1" 2>/dev/null) ]]
}
fail() {
  echo "$*"
  exit 1
}
stop_program() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}
main_window='^Tessaro Lite v\.6\.0'

QT_QPA_PLATFORM=xcb "$program" "$work/График 1.xls" &
pid=$!
x_session_track "$pid"
[[ -n $(x_session_wait_for_window '^Спецификация$') ]] || fail "the specification window did not appear"
visible "$main_window" || fail "the main window is not shown beside it"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
stop_program
echo "a workbook written by xlwt: the specification window is shown"

QT_QPA_PLATFORM=xcb "$program" "$work/notes.xls" &
pid=$!
x_session_track "$pid"
box=$(x_session_wait_for_window '^tessarolite$')
[[ -n $box ]] || fail "no error box for a text file named .xls"
visible "$main_window" || fail "the main window is not shown under the error box"
visible '^Спецификация$' && fail "the specification window is shown after a failed load"
xdotool windowfocus --sync "$box" key Return
for _ in $(seq 100); do
  visible '^tessarolite$' || break
  sleep 0.1
done
visible '^tessarolite$' && fail "the error box did not close with Enter"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the program ended after the error"
visible "$main_window" || fail "the main window went away after the error"
stop_program
echo "a text file: the error box, then the main window runs on"
exit 0
