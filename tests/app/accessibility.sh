#!/usr/bin/env bash
# Runs a command where screen readers work: on a virtual X display, inside a private D-Bus
# session with the accessibility bus, Qt programs on xcb with their AT-SPI bridge on.
#   accessibility.sh <command> [arguments]
# With the program itself as the only argument, accessibility_walk.py reads it over AT-SPI.
# Exits 77 (skipped) when Xvfb, xdotool, dbus-run-session, the AT-SPI bus launcher or (for
# the walk) Debian's python3-pyatspi is missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
command=("$@")
if [[ $# -eq 1 && $(basename "$1") == tessarolite* ]]; then
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "skipped: python3-pyatspi is missing"; exit 77; }
  command=(/usr/bin/python3 "$here/accessibility_walk.py" "$1")
fi
for tool in Xvfb xdotool dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
launcher=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [[ -x $candidate ]] && launcher=$candidate && break
done
[[ -n $launcher ]] || { echo "skipped: at-spi2-core is missing"; exit 77; }

source "$here/../x_session.sh"
x_session_start 1280x1024

# Inside the session: the accessibility bus is started by hand, not left to D-Bus activation,
# so that it is known and stopped; everything else the session starts ends with it. Output
# goes to a file, so no daemon left behind can hold the test's output open.
cat >"$work/session.sh" <<EOF
#!/usr/bin/env bash
export NO_AT_BRIDGE=0 GTK_A11Y=atspi
"$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
bus=\$!
trap 'kill \$bus 2>/dev/null; wait \$bus 2>/dev/null' EXIT
# Asked without activating it, so that D-Bus does not start a second one meanwhile.
for _ in \$(seq 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true' && break
  sleep 0.1
done
dbus-send --session --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null 2>&1
timeout -k 5 150 "\$@"
EOF
chmod +x "$work/session.sh"
export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 PYTHONIOENCODING=utf-8
dbus-run-session -- "$work/session.sh" "${command[@]}" >"$work/walk.log" 2>&1 </dev/null
status=$?
cat "$work/walk.log"
if ((status == 124)); then
  echo "FAILED: ${command[*]} did not finish within 150 s"
fi
((status == 77)) && exit 77
if ((status)); then
  [[ -s $work/bus.log ]] && { echo "accessibility bus:"; cat "$work/bus.log"; }
  exit 1
fi
echo "all checks passed"
