#!/usr/bin/env bash
# Builds the libraries without Qt (numbers, grid model, workbook codec, area table and
# specification models) for 64-bit Windows with MinGW-w64 and runs their tests under Wine.
# Works without a terminal or a display. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh windows

build=build/windows
# Wine keeps its Windows installation in the build folder, away from the user's own, and
# runs console programs without a display.
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wine=$(command -v /usr/lib/wine/wine64 || command -v wine64 || command -v wine)
wineserver=$(command -v /usr/lib/wine/wineserver || command -v wineserver)
stop_wine() { "$wineserver" -k 2>/dev/null || true; }
trap stop_wine EXIT

started=$SECONDS
mkdir -p "$build"
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  "$wine" wineboot --init >/dev/null 2>&1
  "$wineserver" -w
fi
# One server and one set of Wine's background services for the whole run, started here with
# their output away from the build's and ctest's pipes: services a test program started would
# keep its output open, and ctest would wait for them. Each test program then starts quickly.
"$wineserver" -p
"$wine" wineboot </dev/null >/dev/null 2>&1

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DTESSARO_MODELS_ONLY=ON -DTESSARO_WERROR=ON
cmake --build "$build" -j "$(nproc)"
# Rarely a program fails to start under Wine (no output, no time taken); such a test is run
# again. A test that fails for what it checks fails every time.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --repeat until-pass:3
echo "Windows build and tests under Wine: $((SECONDS - started)) s"
