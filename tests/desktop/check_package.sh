#!/usr/bin/env bash
# Builds the Debian package from the build folder with CPack and checks it: lintian finds no
# error (its warnings are printed), the dependencies include the Qt libraries the program
# links (computed by dpkg-shlibdeps, never written by hand), and the package holds exactly
# the files of installed_files.txt under /usr.
#   check_package.sh BUILD_DIR EXPECTED_LIST VERSION
set -euo pipefail
build=$1 expected=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$work/tessarolite_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { echo "FAILED: no $deb"; ls "$work"; exit 1; }

failed=0
fail() { echo "FAILED: $*"; failed=1; }

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6; do
  [[ ", $depends" == *", $library ("* ]] || fail "Depends lacks a versioned $library"
done

if ! diff -u <(sed 's|^|usr/|' "$expected") \
    <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort); then
  fail "package files differ from $expected (- expected, + packaged)"
fi

# Lintian says it should not run as root but works; that line is noise here.
status=0
report=$(lintian --fail-on error --display-level '>=warning' "$deb" 2>&1) || status=$?
grep -v 'root privileges' <<<"$report" || true
((status == 0)) || fail "lintian reports errors (exit status $status)"

if ((failed)); then exit 1; fi
echo "package $(basename "$deb") passed lintian"
