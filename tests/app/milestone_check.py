"""The editor end to end, driven from outside on a private X server.

Usage: milestone_check.py PROGRAM

A first run makes the settings file; with the single-letter shortcuts switched
on in it, a new project gets a Button ("b") and 120 px lower a Label ("a")
under the mouse, both are grouped and the project is saved as M.tvlp (copied
to M0.tvlp). The group moves right three times, one move is undone and the
project is saved again. The saved page then holds exactly that one group, two
pixels right of its place in M0.tvlp with its children where they were;
reopening M.tvlp shows "M" and a save-as to M2.tvlp writes the same controls
(identity, kind, place, size and stacking of each).
"""

import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

GROUP = "__group__"
# Over the page, in a window of the program's own start size (there is no
# window manager to maximise it).
OVER_PAGE = (600, 200)
LOWER = 120


def move_mouse(window, x, y):
    """Puts the mouse at (x, y) inside window without clicking."""
    result = subprocess.run(["xdotool", "mousemove", "--window", str(window), "--sync", str(x), str(y)],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=xh.TIMEOUT)
    xh.expect(result.returncode == 0, f"xdotool mousemove failed: {result.stdout}")


def page_controls(path):
    """The "controls" element of the project's only page."""
    xh.zip_test(path)
    entries = xh.read_project(path)
    index = ET.fromstring(entries["Main.tvlk"].decode("utf-8-sig"))
    pages = list(index.iter("page"))
    xh.expect(len(pages) == 1, f"{path.name} has {len(pages)} pages")
    content = ET.fromstring(entries[f"TVLB/{pages[0].get('ID')}.tvlb"].decode("utf-8-sig"))
    controls = content.find("controls")
    xh.expect(controls is not None, f"the page of {path.name} has no controls")
    return controls


def the_group(controls, path):
    """The page's one group and its children's places by kind."""
    tops = controls.findall("control")
    xh.expect([c.get("controlTypeID") for c in tops] == [GROUP],
              f"the page of {path.name} holds {[c.get('controlTypeID') for c in tops]}")
    group = tops[0]
    children = [c for c in group.iter("control") if c is not group]
    kinds = sorted(c.get("controlTypeID") for c in children)
    xh.expect(kinds == ["Button", "Label"], f"the group of {path.name} holds {kinds}")
    return group, {c.get("controlTypeID"): (c.get("x"), c.get("y")) for c in children}


def control_list(controls):
    """Every control at any depth with its attributes (identity, kind, place,
    size, stacking), in document order."""
    return [sorted(c.attrib.items()) for c in controls.iter("control")]


def body(args):
    xh.expect(len(args) == 1, __doc__)
    program_path = Path(args[0])
    with xh.Session() as session:
        m, m0, m2 = (session.root / name for name in ("M.tvlp", "M0.tvlp", "M2.tvlp"))

        session.enable_single_letter_shortcuts(program_path)

        program = session.start(program_path)
        window = program.find_window("^Tavlo$")
        program.new_project(window)
        x, y = OVER_PAGE
        move_mouse(window, x, y)
        program.send_keys(window, "b")
        move_mouse(window, x, y + LOWER)
        program.send_keys(window, "a")
        # Select-all takes what the page holds when it comes: the label first.
        xh.settled_screenshot(window, what="the label to show")
        program.send_keys(window, "ctrl+a", "ctrl+g")
        program.save_as(window, m)
        program.wait_title(window, "M")
        shutil.copyfile(m, m0)
        saved_once = m.read_bytes()
        program.send_keys(window, "Right", "Right", "Right", "ctrl+z", "ctrl+s")
        xh.wait_until(lambda: m.read_bytes() != saved_once, what="the second save of M.tvlp")
        program.close_window(window)
        code = program.wait_exit()
        xh.expect(code == 0, f"closing the window ended the program with {code}")

        saved = page_controls(m)
        group, places = the_group(saved, m)
        group0, places0 = the_group(page_controls(m0), m0)
        xh.expect(int(group.get("x")) == int(group0.get("x")) + 2,
                  f"the group's x is {group.get('x')}, was {group0.get('x')}")
        xh.expect(group.get("y") == group0.get("y"), f"the group's y is {group.get('y')}, was {group0.get('y')}")
        xh.expect(places == places0, f"the children's places {places0} became {places}")

        reopened = session.start(program_path, [m])
        window = reopened.find_window("^M$")
        reopened.save_as(window, m2, keys=("ctrl+shift+s",))
        reopened.wait_title(window, "M2")
        reopened.close_window(window)
        code = reopened.wait_exit()
        xh.expect(code == 0, f"closing the reopened project ended the program with {code}")
        xh.expect(control_list(page_controls(m2)) == control_list(saved),
                  f"M2.tvlp's controls {control_list(page_controls(m2))} differ from M.tvlp's {control_list(saved)}")


if __name__ == "__main__":
    xh.main(body)
