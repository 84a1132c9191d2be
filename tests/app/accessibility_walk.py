#!/usr/bin/python3
"""Reads the real program the way a screen reader does, over AT-SPI.

Run by accessibility.sh inside a D-Bus session on a virtual X display. Starts the program,
walks the accessible trees of the main window and of the specification window (Ctrl+K),
reads the area table as a table, moves its current cell with arrow keys typed by xdotool and
waits for the focus events, types into the sheet and waits for the cell's name change, then
closes the program through its close button's action.
Prints what it checks; exits 1 on any failure, with the reason.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

PROGRAM = sys.argv[1]
LOG = os.path.join(tempfile.mkdtemp(prefix="tessaro-a11y-"), "program.log")
MAIN_TITLE = "Tessaro Lite v.6.0"
SPEC_TITLE = "Спецификация"

failures = []


def fail(message):
    print("FAILED:", message, flush=True)
    failures.append(message)


def pump(seconds):
    """Lets AT-SPI events arrive for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def wait_for(what, probe, seconds=60):
    """Polls probe() until it gives something true; fails loudly after `seconds`."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = probe()
        except Exception:  # the tree changes while it is read: try again
            found = None
        if found:
            return found
        pump(0.2)
    print(f"FAILED: gave up waiting for {what} after {seconds} s", flush=True)
    finish(1)


def frames():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            if window is not None:
                yield window


def window_named(prefix):
    for window in frames():
        if window.name.startswith(prefix) and window.getState().contains(pyatspi.STATE_VISIBLE):
            return window
    return None


def controls(node, found=None):
    """(role name, name) of every control below `node`; a table's cells are left out."""
    if found is None:
        found = []
    for child in node:
        if child is None:
            continue
        found.append((child.getRoleName(), child.name, child))
        if child.getRole() != pyatspi.ROLE_TABLE:
            controls(child, found)
    return found


def check_controls(window, expected):
    seen = controls(window)
    listed = sorted({(role, name) for role, name, _ in seen if name})
    print(f"controls of '{window.name}':")
    for role, name in listed:
        print(f"  {role:14} {name!r}")
    for role, name in expected:
        if (role, name) not in listed:
            fail(f"'{window.name}': no {role} named {name!r}")
    # Every control a person can reach must say what it is.
    for role, name, node in seen:
        state = node.getState()
        if state.contains(pyatspi.STATE_FOCUSABLE) and state.contains(pyatspi.STATE_VISIBLE) \
                and not name:
            fail(f"'{window.name}': a focusable {role} has no name")
    return {name: node for _, name, node in seen}


def check_equal(what, found, expected):
    if found != expected:
        fail(f"{what}: expected {expected!r}, found {found!r}")
    else:
        print(f"ok: {what} = {found!r}")


focus_events = []
name_events = []


def on_name(event):
    try:
        name_events.append((event.source.getRole(), event.source.name))
    except Exception:
        pass


def on_focus(event):
    if event.detail1 == 1:
        try:
            focus_events.append((event.source.getRole(), event.source.name))
        except Exception:
            pass


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=False)


def wait_for_focus_on(role, name, what):
    def probe():
        return any(event == (role, name) for event in focus_events)
    wait_for(what, probe, seconds=20)
    print(f"ok: {what}: focus event on {name!r}")


program = None


def finish(status):
    if program is not None and program.poll() is None:
        program.kill()
        program.wait()
    if failures or status:
        with open(LOG, encoding="utf-8", errors="replace") as log:
            print("program output:\n" + log.read())
    shutil.rmtree(os.path.dirname(LOG), ignore_errors=True)
    sys.exit(1 if failures else status)


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")

env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
           QT_ACCESSIBILITY="1", LC_ALL="C.UTF-8", LANG="C.UTF-8")
with open(LOG, "w") as log:
    program = subprocess.Popen([PROGRAM], env=env, stdout=log, stderr=subprocess.STDOUT)

main = wait_for("the main window in the accessible tree", lambda: window_named(MAIN_TITLE))
check_equal("main window role", main.getRoleName(), "frame")
if not main.name.startswith(MAIN_TITLE + " "):
    fail(f"the main window's name is not its title: {main.name!r}")
pump(3)  # the splash fades out

main_controls = check_controls(main, [
    ("table", "Таблица на площите"),
    ("text", "Необходима площ, cm²"),
    ("check box", "маркирай"),
    ("text", "Брой пръти"),
    ("spin button", "Брой пръти"),
    ("push button", "Увеличи броя"),
    ("push button", "Намали броя"),
    ("text", "Диаметър, mm"),  # the combo box's edit: Qt names the box itself by its text
    ("text", "Площ на прътите, cm²"),
    ("scroll bar", "Непрозрачност"),
    ("check box", "Винаги отгоре "),
    ("check box", "Прозрачност"),
    ("push button", "Калкулатор"),
    ("push button", "За програмата"),
    ("push button", "Затвори програмата"),
])

# The area table read as a table: 12 diameters by 12 counts and the unit weight.
table_node = main_controls.get("Таблица на площите")
if table_node is None:
    finish(1)
table = table_node.queryTable()
check_equal("area table rows", table.nRows, 12)
check_equal("area table columns", table.nColumns, 13)
check_equal("column headers", [table.getColumnHeader(c).name for c in range(table.nColumns)],
            [str(n) for n in range(1, 13)] + ["kg/m"])
check_equal("row headers", [table.getRowHeader(r).name for r in range(table.nRows)],
            ["6.5", "8", "10", "12", "14", "16", "18", "20", "22", "25", "28", "32"])
cell = table.getAccessibleAt(3, 4)  # 5 bars of 12 mm
check_equal("cell of 5 bars of 12 mm", cell.name, "5.65")
check_equal("its description", cell.description, "12 mm, 5 бр.")
check_equal("its role", cell.getRole(), pyatspi.ROLE_TABLE_CELL)

# Marking is told in words: ticking "маркирай" (by its action) marks the areas above 10.57.
main_controls["маркирай"].queryAction().doAction(0)
marked = table.getAccessibleAt(3, 11)  # 12 bars of 12 mm: 13.57
wait_for("the marked description", lambda: marked.description == "12 mm, 12 бр., маркирана",
         seconds=20)
print(f"ok: marked cell described as {marked.description!r}")
check_equal("an unmarked cell's description", table.getAccessibleAt(3, 4).description,
            "12 mm, 5 бр.")

# The keyboard: Tab from the required area over "маркирай" reaches the table, whose current
# cell then has the focus; arrows move it and each move is a focus event on the new cell.
subprocess.run(["xdotool", "search", "--name", "^Tessaro Lite v\\.6\\.0", "windowfocus", "--sync"],
               check=False)
pump(0.5)
key("Tab")
key("Tab")
wait_for("the table's focus", lambda: table_node.getState().contains(pyatspi.STATE_FOCUSED)
         or any(role == pyatspi.ROLE_TABLE_CELL for role, _ in focus_events), seconds=20)
start = table.getAccessibleAt(0, 0).name
wait_for_focus_on(pyatspi.ROLE_TABLE_CELL, start, "table focused")
focus_events.clear()
key("Right")
wait_for_focus_on(pyatspi.ROLE_TABLE_CELL, table.getAccessibleAt(0, 1).name, "Right arrow")
focus_events.clear()
key("Down")
wait_for_focus_on(pyatspi.ROLE_TABLE_CELL, table.getAccessibleAt(1, 1).name, "Down arrow")
focused = table.getAccessibleAt(1, 1)
if not focused.getState().contains(pyatspi.STATE_FOCUSED):
    fail("the current cell does not report the focused state")

# The specification window, opened by keyboard.
key("ctrl+k")
spec = wait_for("the specification window", lambda: window_named(SPEC_TITLE))
check_equal("specification window name", spec.name, SPEC_TITLE)
check_equal("specification window role", spec.getRoleName(), "frame")
spec_controls = check_controls(spec, [
    ("table", "Таблица на спецификацията"),
    ("push button", "Изтрий избрания ред"),
    ("push button", "Insert Above"),
    ("push button", "Insert Below"),
    ("push button", "Move Row Up"),
    ("push button", "Move Row Down"),
    ("check box", "Ръчно въвеждане на диаметри"),
    ("push button", "Изчисли (ръчно въвеждане диаметър, дължина в см)"),
    ("push button", "Четене"),
    ("push button", "Запис"),
    ("push button", "Clear"),
    ("push button", "Arrange"),
    ("push button", "Изход"),
])
sheet_node = spec_controls.get("Таблица на спецификацията")
if sheet_node is not None:
    sheet = sheet_node.queryTable()
    check_equal("sheet rows", sheet.nRows, 2)
    check_equal("sheet columns", sheet.nColumns, 7)
    check_equal("sheet headers", [sheet.getColumnHeader(c).name for c in range(sheet.nColumns)],
                ["бр", "диаметър", "дължина", "As", "kg/1m", "общо[m]", "общо[kg]"])

    # Typing into the sheet, whose first cell has the focus: the edit is told with its text.
    wait_for_focus_on(pyatspi.ROLE_TABLE_CELL, "", "the sheet's current cell")
    name_events.clear()
    key("7")
    key("Return")
    wait_for("the edit's name change",
             lambda: (pyatspi.ROLE_TABLE_CELL, "7") in name_events, seconds=20)
    check_equal("the edited cell", sheet.getAccessibleAt(0, 0).name, "7")
    check_equal("its description", sheet.getAccessibleAt(0, 0).description, "ред 1, бр")
    # The sheet now differs from the last save: leave the window with it cleared again, so
    # that closing asks nothing.
    spec_controls["Clear"].queryAction().doAction(0)
    pump(0.5)

# Closed through the close button's action, as a screen reader user presses it.
close = main_controls.get("Затвори програмата")
close.queryAction().doAction(0)
end = time.monotonic() + 30
while program.poll() is None and time.monotonic() < end:
    pump(0.2)
if program.poll() is None:
    fail("the program still runs after its close button's action")
elif program.returncode != 0:
    fail(f"exit code {program.returncode}")
finish(0)
