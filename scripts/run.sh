#!/usr/bin/env bash
# Builds Tessaro Lite and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTESSARO_BUILD_TESTS=OFF -DTESSARO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/release --target tessarolite
exec build/release/app/tessarolite
