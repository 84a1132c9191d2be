#!/usr/bin/env bash
# Installs the Debian 12 packages a build needs: "run" for the program, "test" for the
# test suite and its independent peers, "package" for the Debian package, "windows" for the
# Windows cross build of the libraries and Wine to run their tests. Uses sudo when not root.
set -euo pipefail

build=(cmake ninja-build g++ qt6-base-dev libgl-dev fonts-wine fonts-dejavu-core fonts-dejavu-extra)
test=(clang libgtest-dev libbenchmark-dev xvfb xauth xdotool xclip imagemagick x11-utils openbox
      python3-xlrd python3-xlwt at-spi2-core dbus-x11 python3-pyatspi gir1.2-atspi-2.0
      poppler-utils qpdf)

packages=("${build[@]}")
if [[ "${1:-run}" == test ]]; then
  packages+=("${test[@]}")
  command -v npm >/dev/null || packages+=(nodejs npm)
  # The desktop's validators and the Debian package's; Qt SVG for the artwork generator.
  packages+=(desktop-file-utils appstream lintian dpkg-dev qt6-svg-dev)
fi
if [[ "${1:-run}" == package ]]; then
  packages+=(dpkg-dev)
fi
if [[ "${1:-run}" == windows ]]; then
  # The compiler, Wine for 64-bit programs, and GoogleTest's sources to build for Windows.
  packages=(cmake ninja-build g++-mingw-w64-x86-64-posix wine64 wine libgtest-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
