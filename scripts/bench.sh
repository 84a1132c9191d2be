#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs every one of them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
export QT_QPA_PLATFORM=offscreen
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARO_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc)"
for bench in $(find build/bench/bench -type f -executable -name 'bench_*' | sort); do
  echo "== ${bench##*/}"
  "$bench"
done
