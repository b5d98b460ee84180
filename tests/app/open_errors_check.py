"""What a new user meets on the start page and when opening files, seen from
outside on a private X server with fresh data folders.

Usage: open_errors_check.py PROGRAM SHIPPED_DEMO [SCREENSHOT_FOLDER]

The first start puts the shipped demo project into the data root's demo
folder. With no web browser to be found, a click on the start page's first
help link brings a "Prompt" alert. "Open demo" opens the demo (title "Demo").
Ctrl+O on a file holding "hello" brings a "Prompt" alert and the demo stays
open. F5 previews it: a click on the green "Get started" button follows its
link to the page with the master's indigo top bar.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

GREEN = (0x2E, 0x7D, 0x32)   # the demo's "Get started" button
INDIGO = (0x3D, 0x5A, 0xFE)  # the demo master's top bar
BLOG = 400                   # the start page's article column, fixed wide
MARGIN = 40
GAP = 30
DEMO_ROW = 200               # the demo row, fixed wide, in the middle column


def middle_column_lines(window):
    """The text lines of the start page's middle column, top to bottom, each as
    (x, y) of its first dark pixel: the four help links, the demo row, the
    version. Only the column's left part is read (the demo row's close button
    stands at its right)."""
    shot = xh.settled_screenshot(window, "the start page to paint")
    right = shot.width - MARGIN - BLOG - GAP
    band = range(max(0, right - DEMO_ROW), right - DEMO_ROW // 2)
    lines, current = [], None
    for y in range(shot.height):
        dark = next((x for x in band if max(shot.pixel(x, y)) < 80), None)
        if dark is not None:
            if current is not None and y - current[2] <= 3:
                current[0] = min(current[0], dark)
                current[2] = y
            else:
                current = [dark, y, y]
                lines.append(current)
    return [(x + 2, (top + bottom) // 2) for x, top, bottom in lines]


def dismiss_prompt(program, what):
    prompt = program.find_window("^Prompt$")
    program.send_keys(prompt, "Return")
    xh.wait_until(lambda: prompt not in xh.visible_windows(), what=f"the {what} alert to close")


def body(args):
    xh.expect(len(args) in (2, 3), __doc__)
    program_path, shipped = Path(args[0]).resolve(), Path(args[1])
    shots = Path(args[2]) if len(args) == 3 else None
    with xh.Session() as session:
        bad = session.root / "bad.tvlp"
        bad.write_text("hello\n")
        no_browser = session.root / "no-browser"
        no_browser.mkdir()
        program = session.start(program_path, env={
            "PATH": str(no_browser), "BROWSER": "", "DEFAULT_BROWSER": "", "XDG_CURRENT_DESKTOP": "",
            "DESKTOP_SESSION": "", "KDE_FULL_SESSION": "", "GNOME_DESKTOP_SESSION_ID": ""})
        window = program.find_window("^Tavlo$")
        installed = session.XDG_DATA_HOME / "Tavlo2" / "demo" / "Demo.tvlp"
        xh.expect(installed.is_file() and installed.read_bytes() == shipped.read_bytes(),
                  "the demo project was not put into the data root's demo folder")

        lines = middle_column_lines(window)
        xh.expect(len(lines) == 6, f"the middle column shows {len(lines)} text lines, not 6: {lines}")
        program.click(window, *lines[0])
        dismiss_prompt(program, "no-browser")

        program.click(window, *lines[4])
        program.wait_title(window, "Demo")

        dialog = program.open_by_keys(window, ["ctrl+o"], "^Open$")
        program.send_keys(dialog, "ctrl+a")
        program.type_text(dialog, str(bad))
        program.send_keys(dialog, "Return")
        dismiss_prompt(program, "not-a-project")
        xh.expect(program.window_title(window) == "Demo", "the demo did not stay open")
        log = "".join(f.read_text(errors="replace") for f in (session.XDG_DATA_HOME / "Tavlo2" / "logs").glob("*"))
        xh.expect(f"Not a project file. Filename: {bad}" in log, "the refused file is not in the log")

        editor = xh.settled_screenshot(window, "the demo to paint")
        program.send_keys(window, "F5")
        shown = xh.preview_shown(window, editor, GREEN)
        program.click(window, *xh.colour_centre(shown, GREEN))
        xh.wait_until(lambda: xh.find_colour(window, INDIGO), what="the demo's link to be followed in preview")
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            xh.settled_screenshot(window).save(shots / "demo_preview.png")
        program.send_keys(window, "Escape")
        # The window refuses to close until the preview has ended.
        xh.editor_back(window, editor)
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing the demo did not end with 0")


if __name__ == "__main__":
    xh.main(body)
