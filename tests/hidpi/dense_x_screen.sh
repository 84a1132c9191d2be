#!/usr/bin/env bash
# The hidpi tests on real dense X screens (virtual ones): Xft.dpi 192 on a 2560 x 1440 screen
# (200 %) and Xft.dpi 144 on a 1920 x 1080 one (150 %), both 1280 x 720 logical, through the
# xcb platform as on a desktop. Exits 77 (skipped) when Xvfb, xdotool or xprop is missing.
set -uo pipefail
tests=$1
for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || exit 77
done
source "$(dirname "$0")/../x_session.sh"
status=0
for setting in "2560x1440 192 2" "1920x1080 144 1.5"; do
  read -r size dpi scale <<<"$setting"
  echo "--- $size at Xft.dpi $dpi"
  x_session_start "$size"
  # What xrdb would load from ~/.Xresources: the desktop's font DPI, from which Qt scales.
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$dpi")"
  QT_QPA_PLATFORM=xcb TESSARO_EXPECTED_SCALE=$scale "$tests" || status=1
  x_session_stop
done
exit $status
