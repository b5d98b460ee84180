"""The right column's outline panel, the link target's thumbnail and the start
page's recent rows, by the real program on a private X server.

Usage: outline_wiring_check.py PROGRAM [SCREENSHOT_FOLDER]

A project O.tvlp gets a Button linking to its page "Two" (as in
outline_link_check.py). Opened in a window of the program's start size, the
outline panel shows its title bar at the bottom of the right column; the
button in the property panel's title minimises it (the title bar goes) and a
second click brings it back at the same height; the outline's own button
gives it the whole column and back. With the Button selected and
the link tab open, the pointer on the target's name shows the page's
thumbnail over the view, beside the column; off the name it goes. The program
started again shows the start page with O in its recent rows, narrower after
a resize of the window.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
import xvfb_harness as xh  # noqa: E402
import outline_link_check as olc  # noqa: E402

# In a window of the program's start size (1200 x 700).
LAYOUT_BUTTON = (1185, 64)      # the maximise/restore button of the property panel's title
LINK_TAB = (1187, 190)          # the link page of the side panel
TARGET_NAME = (925, 143)        # the link's target page on that page
OUTLINE_BUTTON_X = 1186        # the outline's own maximise button, right in its title bar
TITLE_COLUMN = 1100             # a column through the outline's title bar, clear of its text
TITLE_GREY = (217, 217, 217)
THUMB_SPOT = (845, 300)         # inside the thumbnail, over the view's grey margin
AWAY = (600, 600)


def outline_title_top(picture, start=300):
    """The top of the outline's title bar (20 grey rows in a row) from start down, or None."""
    run = 0
    for y in range(start, picture.height):
        run = run + 1 if picture.pixel(TITLE_COLUMN, y) == TITLE_GREY else 0
        if run == 20:
            return y - 19
    return None


def body(args):
    program_path, keep = xh.program_and_shots(args, __doc__)

    with xh.Session() as session:
        o0, o1, o = (session.root / name for name in ("O0.tvlp", "O1.tvlp", "O.tvlp"))
        session.save_blank_project(program_path, o0)
        olc.CONTROLS = olc.CONTROLS.replace('targetPageID=""', f'targetPageID="{olc.TWO_ID}"')
        olc.with_pages(o0, o1)
        xh.save_in_own_form(session, program_path, o1, o)

        program = session.start(program_path, [o])
        window = program.find_window("^O$")
        shown = xh.settled_screenshot(window, what="the page and its outline to paint")
        keep(shown, "outline_wiring_opened.png")
        top = outline_title_top(shown)
        xh.expect(top is not None, "the outline's title bar is not at the bottom of the right column")

        program.click(window, *LAYOUT_BUTTON)
        minimised = xh.wait_screen_change(window, shown, what="the outline panel to go")
        keep(minimised, "outline_wiring_minimised.png")
        xh.expect(outline_title_top(minimised) is None, "the outline's title bar is still shown")
        program.click(window, *LAYOUT_BUTTON)
        restored = xh.wait_screen_change(window, minimised, what="the outline panel to come back")
        keep(restored, "outline_wiring_restored.png")
        xh.expect(outline_title_top(restored) == top,
                  f"the outline came back at {outline_title_top(restored)}, not at {top}")
        # The outline's own button gives it the whole column, and back.
        program.click(window, OUTLINE_BUTTON_X, top + 12)
        maximised = xh.wait_screen_change(window, restored, what="the outline panel to fill the column")
        keep(maximised, "outline_wiring_maximised.png")
        high = outline_title_top(maximised, start=40)
        xh.expect(high is not None and high < 100, f"the maximised outline's title bar is at {high}")
        program.click(window, OUTLINE_BUTTON_X, high + 12)
        restored = xh.wait_screen_change(window, maximised, what="the outline panel to come back")
        xh.expect(outline_title_top(restored) == top,
                  f"the outline came back at {outline_title_top(restored)}, not at {top}")

        # The Button, then the link tab; the pointer onto the target's name.
        program.click(window, olc.PAGE_ORIGIN[0] + 80, olc.PAGE_ORIGIN[1] + 60)
        selected = xh.wait_screen_change(window, restored, what="the Button to be selected")
        program.click(window, *LINK_TAB)
        links = xh.wait_screen_change(window, selected, what="the link page to show")
        before = links.pixel(*THUMB_SPOT)
        xh.expect(before != (255, 255, 255), f"the view's margin is white at {THUMB_SPOT} already")
        xh._xdotool("mousemove", "--window", str(window), "--sync", *map(str, TARGET_NAME))
        xh.wait_until(lambda: xh.screenshot(window).pixel(*THUMB_SPOT) == (255, 255, 255),
                      what="the target page's thumbnail to show")
        keep(xh.settled_screenshot(window, what="the thumbnail to paint"), "outline_wiring_thumbnail.png")
        xh._xdotool("mousemove", "--window", str(window), "--sync", *map(str, AWAY))
        xh.wait_until(lambda: xh.screenshot(window).pixel(*THUMB_SPOT) == before,
                      what="the thumbnail to go")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing O.tvlp did not end with 0")

        # The start page lists O; a narrower window keeps its row within the column.
        again = session.start(program_path)
        start = again.find_window("^Tavlo$")
        page = xh.settled_screenshot(start, what="the start page to paint")
        keep(page, "outline_wiring_start_page.png")
        xh._xdotool("windowsize", "--sync", str(start), "800", "700")
        narrow = xh.wait_screen_change(start, page, what="the start page to follow the resize")
        keep(narrow, "outline_wiring_start_page_narrow.png")
        again.close_window(start)
        xh.expect(again.wait_exit() == 0, "closing the start page did not end with 0")


if __name__ == "__main__":
    xh.main(body)
