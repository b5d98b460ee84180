"""A tile dragged from the component library onto the page places its kind,
in the real window on a private X server with no window manager, the pointer
driven by xdotool.

Usage: library_drop_check.py PROGRAM [SCREENSHOT_FOLDER]

The blank project's window shows the Interaction category open with
"Popup Menu" as its first tile; the pointer presses it, moves in steps onto
the page and lets go. Ctrl+S then saves a page that holds the new component.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

# The first tile of the open category and a point on the page, in the
# window's layout at its first size.
TILE = (46, 335)
PAGE = (590, 400)


def body(args):
    program_path, keep = xh.program_and_shots(args, "usage: library_drop_check.py PROGRAM [SCREENSHOT_FOLDER]")
    with xh.Session() as session:
        project = session.root / "P.tvlp"
        session.save_blank_project(program_path, project)
        program = session.start(program_path, [str(project)])
        window = program.find_window("^P$")
        before = xh.settled_screenshot(window, what="the window to paint")
        xh.expect((before.width, before.height) == (1200, 700), f"the window is {before.width} x {before.height}")
        xh.expect(before.pixel(*PAGE) == (0xFF, 0xFF, 0xFF), "the page is not where it was")

        xh._xdotool("mousemove", "--window", str(window), "--sync", str(TILE[0]), str(TILE[1]))
        xh._xdotool("mousedown", "1")
        for step in range(1, 11):
            x = TILE[0] + step * (PAGE[0] - TILE[0]) // 10
            y = TILE[1] + step * (PAGE[1] - TILE[1]) // 10
            xh._xdotool("mousemove", "--window", str(window), "--sync", str(x), str(y))
        xh._xdotool("mouseup", "1")
        program.send_keys(window, "ctrl+s")

        def placed():
            try:
                entries = xh.read_project(project)
                return 'controlTypeID="' in entries[xh.page_entry(entries)].decode("utf-8-sig")
            except Exception:  # the file is being replaced
                return False

        xh.wait_until(placed, timeout=60, what="the saved page to hold the dropped component")
        keep(xh.settled_screenshot(window), "library_drop.png")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "the program did not end with 0")


xh.main(body)
