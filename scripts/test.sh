#!/usr/bin/env bash
# Builds everything with g++ and clang++ (warnings are errors) and runs every test.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
if [[ -f tests/peers/package.json ]]; then
  (cd tests/peers && npm ci --no-audit --no-fund --loglevel=error)
fi

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

cmake -S . -B build/test-gcc -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=g++ -DTESSARO_WERROR=ON
cmake --build build/test-gcc -j "$jobs"
ctest --test-dir build/test-gcc --output-on-failure -j "$jobs"

cmake -S . -B build/test-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DTESSARO_WERROR=ON
cmake --build build/test-clang -j "$jobs"
ctest --test-dir build/test-clang --output-on-failure -j "$jobs"

scripts/windows-test.sh
