#!/usr/bin/python3
"""The program as a screen reader sees it: started with the toolkit's accessibility on, in the D-Bus
session this runs in (dbus-run-session, which starts the accessibility bus when asked), each dialog is
read through AT-SPI. Every control that takes the keyboard must have a name: a field its label's text,
without the colon, a button or check box its caption. A message box's text must be readable, once.
A password typed is heard by no one: the field has no text, and no event of it carries a character.
Combo boxes say whether their list is down; controls whose effect their caption leaves unsaid describe
it; what ADD did is told through its description.

The first start shows the setup dialog; the main dialog follows, then SETTINGS, a wrong timing delay's
message box, and About from the window menu. Buttons are pressed through AT-SPI, as a screen reader
does; what is typed goes through xdotool.

Usage: accessibility_check.py PROGRAM (exits 77, skipped, without a display)."""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

SECONDS = 20
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what, flush=True)


def wait_for(find, what):
    end = time.monotonic() + SECONDS
    while time.monotonic() < end:
        try:
            found = find()
        except Exception:  # an object that went away while it was read
            found = None
        if found:
            return found
        time.sleep(0.2)
    raise TimeoutError("gave up waiting for " + what)


def has(node, state):
    return node.getState().contains(state)


def descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from descendants(child)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def showing_window(app, name=None, holding=None):
    """A dialog of the program on screen, by its caption or by a text it holds."""
    for window in app:
        if window is None or not has(window, pyatspi.STATE_SHOWING):
            continue
        if name is not None and window.name != name:
            continue
        if holding is not None and not any(n.name == holding for n in descendants(window)):
            continue
        return window
    return None


def in_list(node):
    while node is not None:
        if node.getRole() == pyatspi.ROLE_LIST:
            return True
        node = node.parent
    return False


def labelled_by(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return relation.getTarget(0)
    return None


def check_names(window, captions, fields):
    """Every control on screen that takes the keyboard is named: a field after the label that names it,
    anything else by its caption. Gives the controls by name."""
    named = {}
    labelled = 0
    for node in descendants(window):
        if not (has(node, pyatspi.STATE_FOCUSABLE) and has(node, pyatspi.STATE_SHOWING)):
            continue
        role = node.getRoleName()
        # A combo box's field says the box's name; its list is read when it drops. A message box's text
        # may take the keyboard, to be selected.
        if node.parent is not None and node.parent.getRole() == pyatspi.ROLE_COMBO_BOX:
            if node.getRole() == pyatspi.ROLE_TEXT and node.name != node.parent.name:
                fail(f"{window.name}: the field of the combo box {node.parent.name!r} is named {node.name!r}")
            continue
        if in_list(node) or node.getRole() == pyatspi.ROLE_LABEL:
            continue
        if not node.name:
            fail(f"{window.name}: a {role} has no name")
            continue
        named[node.name] = node
        label = labelled_by(node)
        if label is not None:
            labelled += 1
            if node.name != label.name.rstrip(" :"):
                fail(f"{window.name}: the {role} {node.name!r} is labelled {label.name!r}")
        elif role in ("push button", "check box"):
            if node.name not in captions:
                fail(f"{window.name}: the {role} {node.name!r} is no caption of the dialog")
        else:
            fail(f"{window.name}: the {role} {node.name!r} has no label")
    if labelled != fields:
        fail(f"{window.name}: {labelled} labelled fields, not {fields}")
    return named


def window_id(title):
    end = time.monotonic() + SECONDS
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.2)
    raise TimeoutError("no window " + title)


def keys(title, *sequence, text=None):
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id(title)], check=True)
    time.sleep(0.2)
    if sequence:
        subprocess.run(["xdotool", "key", "--delay", "60", *sequence], check=True)
    if text is not None:
        subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)
    time.sleep(0.2)


def press(node):
    node.queryAction().doAction(0)


def check_password(field, typed):
    """Types into the password field while listening to what the bridge says of it."""
    heard = []

    def listen(event):
        if event.source == field:
            heard.append((event.type, event.detail1, event.any_data))

    def moved_on(event):
        if event.source != field and event.detail1 == 1:
            moved.append(event.source)

    moved = []
    kinds = ["object:text-changed", "object:text-caret-moved", "object:text-selection-changed"]
    pyatspi.Registry.registerEventListener(listen, *kinds)
    pyatspi.Registry.registerEventListener(moved_on, "object:state-changed:focused")
    context = GLib.MainContext.default()

    def focus_left():
        while context.iteration(False):
            pass
        return moved

    try:
        field.queryComponent().grabFocus()
        # The focus leaves with Tab once all is typed: the program's events come in order, so when its
        # move is heard, everything the field said of the typing has been heard before it.
        keys("ORVELIN", text=typed)
        keys("ORVELIN", "Tab")
        wait_for(focus_left, "the focus to leave the password field")
    finally:
        pyatspi.Registry.deregisterEventListener(listen, *kinds)
        pyatspi.Registry.deregisterEventListener(moved_on, "object:state-changed:focused")
    for kind, offset, data in heard:
        if isinstance(data, str) and any(character in data for character in typed):
            fail(f"the password field's {kind} at {offset} carries {data!r}")
    text = field.queryText()
    if text.characterCount != 0 or text.getText(0, -1):
        fail(f"the password field's text is {text.getText(0, -1)!r}, {text.characterCount} characters")
    print(f"password field: {len(heard)} events heard while typed into")


def check_combo_boxes(window):
    """A combo box says it drops a list and whether it is dropped; its field, empty, reads as empty."""
    for box in descendants(window):
        if box.getRole() != pyatspi.ROLE_COMBO_BOX:
            continue
        if not has(box, pyatspi.STATE_EXPANDABLE) or has(box, pyatspi.STATE_EXPANDED):
            fail(f"the combo box {box.name!r} is not expandable and closed: {box.getState().getStates()}")
        for field in box:
            if field is not None and field.getRole() == pyatspi.ROLE_TEXT and box.name == "Character":
                if field.queryText().getText(0, -1) or field.queryText().characterCount:
                    fail(f"the empty Character field reads {field.queryText().getText(0, -1)!r}")
        if box.name == "Username":
            press(box)
            wait_for(lambda: has(box, pyatspi.STATE_EXPANDED), "the Username list to say it is dropped")
            press(box)
            wait_for(lambda: not has(box, pyatspi.STATE_EXPANDED), "the Username list to say it is closed")


def check_announced(button, words):
    """Pressed from the keyboard, the button tells what came of it in a change of its description, which
    a screen reader speaks for the focus, where it would not speak a change of its name."""
    told = []

    def listen(event):  # the event names the object; a screen reader reads its description from it
        if event.source == button:
            told.append(button.description)

    kind = "object:property-change:accessible-description"
    pyatspi.Registry.registerEventListener(listen, kind)
    context = GLib.MainContext.default()

    def heard():
        while context.iteration(False):
            pass
        return any(description.startswith(words) for description in told)

    try:
        button.queryComponent().grabFocus()
        keys("ORVELIN", "space")
        wait_for(heard, f"{button.name!r} to say {words!r}")
    except TimeoutError:
        fail(f"pressed, {button.name!r} said nothing of {words!r}; its descriptions: {told}")
    finally:
        pyatspi.Registry.deregisterEventListener(listen, kind)


def main():
    if not os.environ.get("DISPLAY"):
        print("needs an X display (scripts/test starts Xvfb)")
        return 77
    with tempfile.TemporaryDirectory() as root:
        launcher = os.path.join(root, "launcher")
        os.mkdir(launcher)
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", WINEPREFIX=os.path.join(root, "wine"))
        with open(os.path.join(root, "orvelin.out"), "w") as out:
            program = subprocess.Popen([sys.argv[1]], cwd=launcher, env=environment, stdout=out,
                                       stderr=subprocess.STDOUT)
        try:
            run(program)
        except Exception as stop:  # the controls it would have read next are unnamed
            fail(f"stopped: {stop!r}")
        finally:
            program.terminate()
            program.wait(10)
    print("\n".join(failures) if failures else "every control is named")
    return 1 if failures else 0


def run(program):
    app = wait_for(lambda: application(program.pid), "the program on the accessibility bus")

    setup = wait_for(lambda: showing_window(app, "Initial Setup of ORVELIN"), "the setup dialog")
    check_names(setup, {"DONE !"}, fields=4)
    keys("Initial Setup of ORVELIN", "Tab", text="demo")
    keys("Initial Setup of ORVELIN", "Return")

    main_dialog = wait_for(lambda: showing_window(app, "ORVELIN", holding="SETTINGS"), "the main dialog")
    named = check_names(main_dialog, {"LOGIN !", "Cancel", "ADD", "SETTINGS", "Express  Login",
                                      "Express  Unavailable", "Express  Deactivated"}, fields=3)
    express = [node for name, node in named.items() if name.startswith("Express")]
    if not express or not express[0].description:
        fail("the express button has no description")
    else:
        print("express button: " + express[0].description)
    if not named["Cancel"].description:
        fail("Cancel, which quits the program, has no description")
    if not any(n.getRole() == pyatspi.ROLE_IMAGE and n.name for n in descendants(main_dialog)):
        fail("the picture has no name")
    check_password(named["Password"], "wrong")
    check_combo_boxes(main_dialog)
    named["Character"].queryComponent().grabFocus()
    keys("ORVELIN", text="Hero")
    check_announced(named["ADD"], 'The character "Hero" is added to "demo".')
    press(named["SETTINGS"])

    settings = wait_for(lambda: showing_window(app, "ORVELIN Settings Page"), "the settings dialog")
    named = check_names(settings, {"OK", "Close IE on Launch", "Discovery Mode", "Enable Express Mode"},
                        fields=2)
    for box in ("Close IE on Launch", "Discovery Mode", "Enable Express Mode"):
        if not named[box].description:
            fail(f"the check box {box!r} has no description")
    named["Timing Delay"].queryComponent().grabFocus()
    keys("ORVELIN Settings Page", "ctrl+a", text="x")
    keys("ORVELIN Settings Page", "Return")

    text = "Please enter an integer."
    box = wait_for(lambda: showing_window(app, holding=text), "the message box")
    if box.description == text:
        fail("the message box repeats its text as its description, so it is read twice")
    named = check_names(box, {"OK"}, fields=0)
    press(named["OK"])
    wait_for(lambda: not has(box, pyatspi.STATE_SHOWING), "the message box to close")
    keys("ORVELIN Settings Page", "ctrl+a", text="1500")
    keys("ORVELIN Settings Page", "Return")
    wait_for(lambda: showing_window(app, "ORVELIN Settings Page") is None, "the settings dialog to close")

    keys("ORVELIN", "alt+space", "a")  # the window menu's "About ORVELIN..."
    about = wait_for(lambda: showing_window(app, "About ORVELIN"), "the About box")
    named = check_names(about, {"OK"}, fields=0)
    press(named["OK"])


if __name__ == "__main__":
    sys.exit(main())
