"""The flow chart of a 12-page phone project opened by the real program on a
private X server.

Usage: flow_chart_check.py PROGRAM [SCREENSHOT_FOLDER]

A new project is saved as F0.tvlp and turned into a 375 x 667 phone project
(F1.tvlp) of twelve pages; each page holds a Button linking to the next one,
the last one's Button to a page the project does not have. The settings file
gets the flow-chart background 0xFF2A6041. The program opens F.tvlp and the
status bar's flow-chart button is clicked: the window then shows the chart's
background and red link lines (the missing page's link is simply not drawn).
Escape closes the chart, and Ctrl+W then closes the project: the title is
"Tavlo" again, so the window left its suspended state.
"""

import json
import re
import sys
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402
from mobile_bars_check import as_phone  # noqa: E402

PAGES = 12
BACKGROUND = 0xFF2A6041
BACKGROUND_RGB = ((BACKGROUND >> 16) & 0xFF, (BACKGROUND >> 8) & 0xFF, BACKGROUND & 0xFF)
RED = (0xFF, 0x00, 0x00)
# In a window of the program's own start size: the status bar's flow-chart button.
FLOW_BUTTON = (761, 687)
MISSING_ID = "{0A1B2C3D-0000-4000-8000-0000000000FF}"


def page_id(number):
    return "{0A1B2C3D-0000-4000-8000-%012d}" % number


def button_to(target):
    return ('<control controlID="go" controlTypeID="Button" x="40" y="300" w="200" h="60" zOrder="0">'
            '<caption>Next</caption>'
            '<links eventType="AtClick" animate="AmNone" animateAutoDelay="0" animateDuration="500">'
            f'<link targetPageID="{target}" linkType="ltPageLink" isApplyIncludePage="False" title="">'
            '<area shape="0" alt="" ID="{6F9619FF-8B86-D011-B42D-00C04FC96400}" coords="(0,0,200,60)"/>'
            '</link></links></control>')


def with_pages(source, target):
    """Copies the one-page phone project as twelve pages, each linking to the
    next and the last to a missing page."""
    entries = xh.read_project(source)
    first = xh.page_entry(entries)
    first_id = first[len("TVLB/"):-len(".tvlb")]
    empty = entries[first].decode("utf-8-sig")
    found = re.search(r"<controls[^>]*?(/?)>", empty)
    xh.expect(found is not None, f"the page has no controls element: {empty[:300]}")

    def page_file(number):
        link = page_id(number + 1) if number < PAGES else MISSING_ID
        text = empty.replace(first_id, page_id(number))
        found = re.search(r"<controls[^>]*?(/?)>", text)
        if found.group(1):
            text = text[:found.start()] + f"<controls>{button_to(link)}</controls>" + text[found.end():]
        else:
            text = text[:found.end()] + button_to(link) + text[found.end():]
        return b"\xef\xbb\xbf" + text.encode("utf-8")

    index = entries["Main.tvlk"].decode("utf-8-sig")
    element = re.search(r'<page [^>]*ID="' + re.escape(first_id) + r'"[^>]*?/>', index)
    xh.expect(element is not None, f"the index lists no first page: {index[:400]}")

    def copy(number):
        made = re.sub(r' ID="[^"]*"', f' ID="{page_id(number)}"', element.group(0))
        made = re.sub(r' name="[^"]*"', f' name="Page {number}"', made)
        return made if number == 1 else re.sub(r' isLastOpen="[^"]*"', "", made)

    index = index[:element.start()] + "".join(copy(n) for n in range(1, PAGES + 1)) + index[element.end():]
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries.items():
            if name == first:
                continue
            archive.writestr(name, b"\xef\xbb\xbf" + index.encode("utf-8") if name == "Main.tvlk" else data)
        for number in range(1, PAGES + 1):
            archive.writestr(f"TVLB/{page_id(number)}.tvlb", page_file(number))


def count_colour(picture, rgb, step=2):
    return sum(1 for y in range(0, picture.height, step) for x in range(0, picture.width, step)
               if picture.pixel(x, y) == rgb)


def body(args):
    program_path, keep = xh.program_and_shots(args, __doc__)
    with xh.Session() as session:
        f0, f1, f = (session.root / name for name in ("F0.tvlp", "F1.tvlp", "F.tvlp"))
        session.save_blank_project(program_path, f0)
        as_phone(f0, f1)
        with_pages(f1, f)
        settings = xh.wait_until(session.settings, what="the settings file")
        settings.setdefault("flowChart", {})["BackgroundColor"] = BACKGROUND
        session.write(session.XDG_DATA_HOME / "Tavlo2" / "options2.fsko", json.dumps(settings))

        program = session.start(program_path, [f])
        window = program.find_window("^F$")
        before = xh.settled_screenshot(window, what="the project to paint")
        keep(before, "flow_chart_before.png")
        xh.expect(count_colour(before, BACKGROUND_RGB) == 0, "the chart's background shows before the chart opens")
        program.click(window, *FLOW_BUTTON)
        shown = xh.wait_until(lambda: (lambda shot: shot if count_colour(shot, BACKGROUND_RGB) > 1000
                                       and count_colour(shot, RED) > 20 else None)(xh.screenshot(window)),
                              what="the chart's background and red lines")
        shown = xh.settled_screenshot(window, what="the chart to finish painting")
        keep(shown, "flow_chart_open.png")
        xh.expect(count_colour(shown, BACKGROUND_RGB) > 1000, "the chart's background does not show")
        xh.expect(count_colour(shown, RED) > 20, "no red link line shows")

        program.send_keys(window, "Escape")
        xh.wait_until(lambda: count_colour(xh.screenshot(window), BACKGROUND_RGB) == 0, what="the chart to close")
        program.send_keys(window, "ctrl+w")
        program.wait_title(window, "Tavlo")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "the program did not end with 0")


if __name__ == "__main__":
    xh.main(body)
