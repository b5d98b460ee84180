"""F2 renames the page chosen in the project tree after the window was left
and came back, in the real window on a private X server with no window
manager, driven by xdotool.

Usage: page_rename_check.py PROGRAM [SCREENSHOT_FOLDER]

A click chooses the blank project's one page, "Home", in the tree; a click on
the avatar opens a prompt, which takes the keys, and Escape closes it.
Back in the window, F2, a new name and Return rename the page, and Ctrl+S
saves the project with the new name.
"""

import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

# The page's row in the project tree and the avatar in the tool bar, in the
# window's layout at its first size.
PAGE_ROW = (58, 116)
AVATAR = (1144, 25)


def page_names(project):
    try:
        index = ET.fromstring(xh.read_project(project)["Main.tvlk"].decode("utf-8-sig"))
    except Exception:  # the file is being replaced
        return None
    return [page.get("name") for page in index.iter("page")]


def body(args):
    program_path, keep = xh.program_and_shots(args, "usage: page_rename_check.py PROGRAM [SCREENSHOT_FOLDER]")
    with xh.Session() as session:
        project = session.root / "P.tvlp"
        session.save_blank_project(program_path, project)
        xh.expect(page_names(project) == ["Home"], f"the blank project's pages are {page_names(project)}")
        program = session.start(program_path, [str(project)])
        window = program.find_window("^P$")
        before = xh.settled_screenshot(window, what="the window to paint")
        xh.expect((before.width, before.height) == (1200, 700), f"the window is {before.width} x {before.height}")

        program.click(window, *PAGE_ROW)
        program.click(window, *AVATAR)
        prompt = program.find_window("^Prompt$")
        program.send_keys(prompt, "Escape")
        xh.wait_until(lambda: not xh.visible_windows("^Prompt$"), what="the prompt to close")

        program.send_keys(window, "F2")
        keep(xh.settled_screenshot(window), "page_rename_editor.png")
        program.type_text(window, "Renamed")
        program.send_keys(window, "Return")
        program.send_keys(window, "ctrl+s")
        xh.wait_until(lambda: page_names(project) == ["Renamed"], timeout=60,
                      what="the saved project to name its page Renamed")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "the program did not end with 0")


xh.main(body)
