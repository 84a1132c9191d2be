#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: exactly the files
# of installed_files.txt, icons of the size their folder names (the scalable one an SVG
# picture), a desktop entry that starts the installed program with a file and names the
# installed icon, and metadata whose newest release is the project's version, which
# appstreamcli finds consistent with the installed tree.
#   check_install.sh BUILD_DIR EXPECTED_LIST VERSION
set -euo pipefail
build=$1 expected=$2 version=$3
app_id=org.tessarolite.TessaroLite
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/usr
cmake --install "$build" --prefix "$prefix" >/dev/null

failed=0
fail() { echo "FAILED: $*"; failed=1; }

if ! diff -u "$expected" <(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort); then
  fail "installed files differ from $expected (- expected, + installed)"
fi

[[ -x $prefix/bin/tessarolite ]] || fail "bin/tessarolite is not executable"

for icon in "$prefix"/share/icons/hicolor/*/apps/$app_id.png; do
  folder=$(basename "$(dirname "$(dirname "$icon")")")
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8}')
  [[ $size == "$folder" ]] || fail "icon in $folder is $size"
done

entry=$prefix/share/applications/$app_id.desktop
key() { sed -n "s/^$1=//p" "$entry"; }
[[ $(key Exec) == "tessarolite %f" ]] || fail "Exec is '$(key Exec)'"
[[ $(key Icon) == "$app_id" ]] || fail "Icon is '$(key Icon)'"
[[ ";$(key MimeType)" == *";application/vnd.ms-excel;"* ]] || fail "MimeType is '$(key MimeType)'"

metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
python3 - "$metainfo" "$app_id" "$version" <<'PY' || failed=1
import sys, xml.etree.ElementTree as ET
path, app_id, version = sys.argv[1:]
root = ET.parse(path).getroot()
problems = []
if root.findtext("id") != app_id:
    problems.append(f"id is {root.findtext('id')!r}")
if root.findtext("launchable") != app_id + ".desktop":
    problems.append(f"launchable is {root.findtext('launchable')!r}")
releases = root.findall("releases/release")
if not releases or releases[0].get("version") != version:
    problems.append(f"newest release is {releases[0].get('version') if releases else None!r}, project is {version}")
svg = ET.parse(path.replace("metainfo/" + app_id + ".metainfo.xml",
                            "icons/hicolor/scalable/apps/" + app_id + ".svg")).getroot()
if svg.tag != "{http://www.w3.org/2000/svg}svg" or svg.get("viewBox") != "0 0 256 256":
    problems.append(f"scalable icon is {svg.tag} with viewBox {svg.get('viewBox')!r}")
if not [i for i in root.iter("image") if i.text and i.text.startswith("https://")]:
    problems.append("no screenshot image")
for p in problems:
    print("FAILED:", p)
sys.exit(1 if problems else 0)
PY

appstreamcli validate-tree --no-net --no-color "$root" || fail "appstreamcli validate-tree"

if ((failed)); then exit 1; fi
echo "installed $(wc -l <"$expected") files as listed"
