"""The mind map of a small project opened by the real program on a private X
server.

Usage: mind_map_check.py PROGRAM [SCREENSHOT_FOLDER]

A new project is saved as M0.tvlp and copied as M.tvlp with three pages at the
root, "C" (the last one open), "D" and "E". The program opens M.tvlp and the
project panel's mind-map button is clicked: the map opens with "C" selected.
Return makes a new page after the last one; its title editor opens about
400 ms later (the trash button shows the trash list and hides it again
first, mind_map_trash.png): "Zed" and Return name it (mind_map_zed.png). F2, "a.b" and Return
are refused with the rename callout and the title stays "Zed"
(mind_map_refused.png). Escape leaves the map, which writes the page into the
project, and Ctrl+S saves: the file holds "Zed" last at the root with an ID
of its own, and every other page as it was.
"""

import re
import sys
import xml.etree.ElementTree as ET
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

# In a window of the program's own start size: the project panel's mind-map button.
MIND_MAP_BUTTON = (117, 63)
# The map's tool-bar button that shows and hides the trash list.
TRASH_BUTTON = (187, 17)
# A point of the trash list's left edge, drawn in GREY.
TRASH_EDGE = (141, 200)
GREY = (0xB9, 0xB9, 0xB9)
TITLES = ["C", "D", "E"]


def page_id(number):
    return "{0A1B2C3D-0000-4000-8000-%012d}" % number


def with_pages(source, target):
    """Copies the one-page project as the pages of TITLES, the first one last open."""
    entries = xh.read_project(source)
    first = xh.page_entry(entries)
    first_id = first[len("TVLB/"):-len(".tvlb")]
    empty = entries[first].decode("utf-8-sig")
    index = entries["Main.tvlk"].decode("utf-8-sig")
    element = re.search(r'<page [^>]*ID="' + re.escape(first_id) + r'"[^>]*?/>', index)
    xh.expect(element is not None, f"the index lists no first page: {index[:400]}")

    def copy(number):
        made = re.sub(r' ID="[^"]*"', f' ID="{page_id(number)}"', element.group(0))
        made = re.sub(r' name="[^"]*"', f' name="{TITLES[number - 1]}"', made)
        return made if number == 1 else re.sub(r' isLastOpen="[^"]*"', "", made)

    count = len(TITLES)
    index = index[:element.start()] + "".join(copy(n) for n in range(1, count + 1)) + index[element.end():]
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries.items():
            if name == first:
                continue
            archive.writestr(name, b"\xef\xbb\xbf" + index.encode("utf-8") if name == "Main.tvlk" else data)
        for number in range(1, count + 1):
            text = empty.replace(first_id, page_id(number))
            archive.writestr(f"TVLB/{page_id(number)}.tvlb", b"\xef\xbb\xbf" + text.encode("utf-8"))


def root_pages(path):
    """(name, ID) of each page right under the project's root, in order."""
    with zipfile.ZipFile(path) as archive:
        index = ET.fromstring(archive.read("Main.tvlk").decode("utf-8-sig"))
    pages = index.find("pages")
    xh.expect(pages is not None, "the index has no pages element")
    return [(page.get("name"), page.get("ID")) for page in pages if page.tag == "page"]


def body(args):
    program_path, keep = xh.program_and_shots(args, __doc__)
    with xh.Session() as session:
        m0, m = (session.root / name for name in ("M0.tvlp", "M.tvlp"))
        session.save_blank_project(program_path, m0)
        with_pages(m0, m)
        before = root_pages(m)
        xh.expect([name for name, _ in before] == TITLES, f"the fixture's pages are {before}")

        program = session.start(program_path, [m])
        window = program.find_window("^M$")
        closed = xh.settled_screenshot(window, what="the project to paint")
        keep(closed, "mind_map_before.png")
        program.click(window, *MIND_MAP_BUTTON)
        opened = xh.wait_screen_change(window, closed, what="the mind map to open")
        opened = xh.settled_screenshot(window, what="the mind map to finish painting")
        keep(opened, "mind_map_open.png")
        program.click(window, *TRASH_BUTTON)
        xh.wait_until(lambda: xh.screenshot(window).pixel(*TRASH_EDGE) == GREY, what="the trash list to show")
        keep(xh.settled_screenshot(window, what="the trash list to finish painting"), "mind_map_trash.png")
        program.click(window, *TRASH_BUTTON)
        xh.wait_until(lambda: xh.screenshot(window).pixel(*TRASH_EDGE) != GREY, what="the trash list to hide")

        program.send_keys(window, "Return")
        xh.time.sleep(1)
        program.type_text(window, "Zed")
        program.send_keys(window, "Return")
        named = xh.settled_screenshot(window, what="the new page to be named")
        keep(named, "mind_map_zed.png")

        program.send_keys(window, "F2")
        xh.time.sleep(0.5)
        program.send_keys(window, "ctrl+a")
        program.type_text(window, "a.b")
        program.send_keys(window, "Return")
        refused = xh.settled_screenshot(window, what="the callout to show")
        keep(refused, "mind_map_refused.png")
        xh.expect(refused.data != named.data, "a refused title shows no callout")

        program.send_keys(window, "Escape")
        xh.wait_screen_change(window, refused, what="the mind map to close")
        program.send_keys(window, "ctrl+s")
        saved = xh.wait_until(lambda: (lambda pages: pages if len(pages) == 4 else None)(root_pages(m)),
                              what="the project to be saved with the new page")
        xh.expect([name for name, _ in saved] == TITLES + ["Zed"], f"the saved pages are {saved}")
        xh.expect(saved[:3] == before, f"the other pages changed: {saved[:3]} against {before}")
        xh.expect(saved[3][1] not in {page_id(n) for n in range(1, 4)}, "the new page has no ID of its own")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "the program did not end with 0")


if __name__ == "__main__":
    xh.main(body)
