"""A pop-up panel placed and filled by the real program on a private X server.

Usage: popup_check.py PROGRAM [SCREENSHOT_FOLDER]

With the single-letter shortcuts on, a new project P0.tvlp is opened; "/",
"Popup Panel", Return places a pop-up panel, whose marker is found on screen;
Ctrl+S saves. A double click on the marker opens its content, "a" adds a Label
under the pointer, Escape twice leaves, Ctrl+S saves again. Read back with
zipfile the panel's content holds one Label more and the panel's own values
are those of the first save.
"""

import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

# The canvas, in a window of the program's own start size: right of the left
# panel, left of the side panel, under the toolbar and above the status bar.
CANVAS = (290, 56, 880, 670)


def changed_box(before, after):
    """The box of the canvas pixels that differ, or None when few do."""
    xs, ys = [], []
    left, top, right, bottom = CANVAS
    for y in range(top, bottom, 2):
        for x in range(left, right, 2):
            if after.pixel(x, y) != before.pixel(x, y):
                xs.append(x)
                ys.append(y)
    if len(xs) < 40:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def the_panel(path):
    """The saved pop-up panel element, or None while the file holds none yet."""
    try:
        entries = xh.read_project(path)
        content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
    except Exception:  # noqa: BLE001 - the file is being replaced
        return None
    panels = [c for c in content.iter("control") if c.get("controlTypeID") == "PopupPanel"]
    return panels[0] if len(panels) == 1 else None


def own_values(panel):
    """The panel's attributes and its own value elements, its children aside."""
    values = {f"@{k}": v for k, v in panel.attrib.items()}
    for child in panel:
        if child.tag != "groupChildrenDescriptors":
            values[child.tag] = ET.tostring(child, encoding="unicode")
    return values


def labels_in(panel):
    return [c for c in panel.iter("control") if c.get("controlTypeID") == "Label"]


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    shots = Path(args[1]) if len(args) == 2 else None
    with xh.Session() as session:
        p0 = session.root / "P0.tvlp"
        session.enable_single_letter_shortcuts(program_path)
        session.save_blank_project(program_path, p0)
        program = session.start(program_path, [p0])
        window = program.find_window("^P0$")
        program.click(window, 840, 400)
        before = xh.settled_screenshot(window)
        xh.place_from_search(program, window, "Popup Panel")
        # Read from a settled picture: the closing search results leave passing changes.
        left, top, right, _bottom = xh.wait_until(lambda: changed_box(before, xh.settled_screenshot(window)),
                                                  what="the placed pop-up panel's marker")
        saved_once = p0.read_bytes()
        program.send_keys(window, "ctrl+s")
        xh.wait_until(lambda: p0.read_bytes() != saved_once and the_panel(p0) is not None,
                      what="the first save with the pop-up panel")
        first = the_panel(p0)
        labels_before = len(labels_in(first))

        # The marker is the 46-unit square at the top of what changed, its
        # caption below it.
        marker = ((left + right) // 2, top + 20)
        shown_marker = xh.settled_screenshot(window)
        xh._xdotool("mousemove", "--window", str(window), "--sync", *map(str, marker))
        xh._xdotool("click", "--repeat", "2", "--delay", "80", "1")
        opened = xh.wait_screen_change(window, shown_marker, what="the pop-up panel's content to open")
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            opened.save(shots / "popup_content_open.png")
        program.send_keys(window, "a")
        labelled = xh.wait_screen_change(window, opened, what="the Label to appear")
        if shots is not None:
            labelled.save(shots / "popup_label_added.png")
        program.send_keys(window, "Escape")
        program.send_keys(window, "Escape")
        if shots is not None:
            xh.settled_screenshot(window).save(shots / "popup_left.png")
        saved_twice = p0.read_bytes()
        program.send_keys(window, "ctrl+s")
        xh.wait_until(lambda: p0.read_bytes() != saved_twice and the_panel(p0) is not None,
                      what="the second save")
        second = the_panel(p0)
        xh.expect(len(labels_in(second)) == labels_before + 1,
                  f"the pop-up panel holds {len(labels_in(second))} labels, not {labels_before + 1}")
        changed = {k for k in set(own_values(first)) | set(own_values(second))
                   if own_values(first).get(k) != own_values(second).get(k)}
        xh.expect(not changed, f"the pop-up panel's own values changed: {sorted(changed)}")
        program.close_window(window)
        code = program.wait_exit()
        xh.expect(code == 0, f"closing the window ended the program with {code}")


if __name__ == "__main__":
    xh.main(body)
