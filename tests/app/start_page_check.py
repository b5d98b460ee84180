"""The start page, the shortcut list, the options dialog and the backup size
alert of the real program, seen from outside on a private X server.

Usage: start_page_check.py PROGRAM [OUTPUT_FOLDER]

A saved project P opened from the command line and closed with Ctrl+W leaves
the start page listing P; a click on its row opens it again (title "P").
Ctrl+F1 opens "Tavlo Keyboard shortcuts" and Return closes it; the main
menu's Options... opens "Options" and Escape closes it. With a sparse 200 MiB
backup in the data root, a "Prompt" window appears after the start.
"""

import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

HOVER = (0xEB, 0x68, 0x40)
MENU_BUTTON = (18, 25)
ROW_X = 44


def hovered_row(program, window):
    """Moves the pointer down the page's left column until the recent row
    under it turns orange; returns a point on that row."""
    xh._xdotool("windowfocus", "--sync", str(window))
    for y in range(90, 700, 6):
        xh._xdotool("mousemove", "--window", str(window), "--sync", str(ROW_X), str(y))

        def orange():
            shot = xh.screenshot(window)
            return any(shot.pixel(x, yy) == HOVER for x in range(ROW_X - 6, ROW_X + 40)
                       for yy in range(max(0, y - 14), min(shot.height, y + 14)))

        try:
            xh.wait_until(orange, timeout=0.5, what="a hovered row")
        except xh.CheckFailed:
            continue
        return ROW_X, y
    raise xh.CheckFailed("no recent row turned orange under the pointer")


def wait_gone(title):
    xh.wait_until(lambda: not xh.visible_windows(f"^{title}$"), what=f"the window {title!r} to close")


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    output = Path(args[1]) if len(args) == 2 else None
    with xh.Session() as session:
        project = session.root / "P.tvlp"
        session.save_blank_project(program_path, project)

        program = session.start(program_path, [project])
        window = program.find_window("^P$")
        program.send_keys(window, "ctrl+w")
        program.wait_title(window, "Tavlo")
        page = xh.settled_screenshot(window, "the start page to paint")
        if output is not None:
            output.mkdir(parents=True, exist_ok=True)
            page.save(output / "start_page.png")
        x, y = hovered_row(program, window)
        program.click(window, x, y)
        program.wait_title(window, "P")

        shortcuts = program.open_by_keys(window, ["ctrl+F1"], "^Tavlo Keyboard shortcuts$")
        program.send_keys(shortcuts, "Return")
        wait_gone("Tavlo Keyboard shortcuts")

        program.click(window, *MENU_BUTTON)
        menu = xh.wait_until(lambda: xh.program_windows() - {window} - xh.visible_windows("^P$"),
                             what="the main menu")
        xh._xdotool("key", "Up", "Up", "Up", "Return")
        options = program.find_window("^Options$")
        program.send_keys(options, "Escape")
        wait_gone("Options")
        xh.expect(program.running(), "the program ended")
        del menu
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing the program did not end with 0")

        backup = session.XDG_DATA_HOME / "Tavlo2" / "backup" / "{BIG}-Big-20200101000000.tvlbbak"
        backup.parent.mkdir(parents=True, exist_ok=True)
        with open(backup, "wb") as sparse:
            sparse.truncate(200 * 1024 * 1024)
        xh.expect(os.path.getsize(backup) == 200 * 1024 * 1024, "the sparse backup has the wrong size")
        second = session.start(program_path)
        main = second.find_window("^Tavlo$")
        prompt = second.find_window("^Prompt$")
        second.send_keys(prompt, "Escape")
        wait_gone("Prompt")
        second.close_window(main)
        xh.expect(second.wait_exit() == 0, "closing the second program did not end with 0")


if __name__ == "__main__":
    xh.main(body)
