# A virtual X session for the shell tests (sourced, not run):
#   x_session_start 1280x1024   Xvfb on a free display; DISPLAY is exported once it answers
#   x_session_window_manager    openbox on that display, waited for until it manages windows
#   x_session_stop              ends the window manager and the X server
#   x_session_track <pid>...    further processes to end on exit
#   x_session_wait_for_window <name regex>
#                               prints the first visible window of that name, waited for up to
#                               30 s; nothing if none came
# Sourcing makes the scratch folder $work. On exit every process started or tracked here is
# ended and $work removed. Safe under set -e. Needs Xvfb and xdotool (xprop and openbox for a window manager).

work=$(mktemp -d)
x_session_pids=()
x_session_xvfb=
x_session_wm=

x_session_cleanup() {
  local pid
  for pid in "${x_session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${x_session_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap x_session_cleanup EXIT

x_session_track() {
  x_session_pids+=("$@")
}

# Xvfb picks a free display number itself and writes it to descriptor 3. Without -noreset it
# resets when its last client leaves, so the readiness probe could close the door on the
# program. A loaded machine (other tests run beside this one) can take seconds to bring the
# server up.
x_session_start() {
  local size=$1
  : >"$work/display"  # a display number left from an earlier session is not this one's
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  x_session_xvfb=$!
  x_session_track "$x_session_xvfb"
  local ready=
  for _ in $(seq 300); do
    if [[ -s $work/display ]]; then
      export DISPLAY=:$(head -1 "$work/display")
      xdotool getmouselocation >/dev/null 2>&1 && ready=yes && break
    fi
    sleep 0.1
  done
  if [[ -z $ready ]]; then
    echo "the virtual display did not come up:"
    cat "$work/xvfb.log"
    exit 1
  fi
}

x_session_window_manager() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  x_session_wm=$!
  x_session_track "$x_session_wm"
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
}

x_session_stop() {
  local pid
  for pid in $x_session_wm $x_session_xvfb; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  x_session_wm=
  x_session_xvfb=
}

x_session_wait_for_window() {
  local found=
  for _ in $(seq 300); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [[ -n $found ]] && break
    sleep 0.1
  done
  echo "$found"
}
