#!/usr/bin/env bash
# The hidpi tests on real dense X screens (virtual ones): Xft.dpi 192 on a 2560 x 1440 screen
# (200 %) and Xft.dpi 144 on a 1920 x 1080 one (150 %), both 1280 x 720 logical, through the
# xcb platform as on a desktop. Exits 77 (skipped) when Xvfb, xdotool or xprop is missing.
set -uo pipefail
tests=$1
for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || exit 77
done
work=$(mktemp -d)
xvfb=
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
status=0
for setting in "2560x1440 192 2" "1920x1080 144 1.5"; do
  read -r size dpi scale <<<"$setting"
  echo "--- $size at Xft.dpi $dpi"
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  ready=
  for _ in $(seq 300); do
    if [[ -s $work/display ]]; then
      export DISPLAY=:$(head -1 "$work/display")
      xdotool getmouselocation >/dev/null 2>&1 && ready=yes && break
    fi
    sleep 0.1
  done
  [[ -n $ready ]] || { echo "the virtual display did not come up"; cat "$work/xvfb.log"; exit 1; }
  # What xrdb would load from ~/.Xresources: the desktop's font DPI, from which Qt scales.
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$dpi")"
  QT_QPA_PLATFORM=xcb TESSARO_EXPECTED_SCALE=$scale "$tests" || status=1
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  xvfb=
done
exit $status
