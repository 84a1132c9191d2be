#!/usr/bin/env bash
# Builds the program for release with Debian's hardening flags and packs it with CPack as
# build/package/tessarolite_<version>_<architecture>.deb; its library dependencies are
# computed by dpkg-shlibdeps. Install with: sudo apt install ./build/package/tessarolite_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package

export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTESSARO_BUILD_TESTS=OFF -DTESSARO_BUILD_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build build/package -j "$(nproc)"
rm -f build/package/*.deb
(cd build/package && cpack -G DEB)
ls build/package/*.deb
