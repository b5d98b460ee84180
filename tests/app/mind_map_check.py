"""The mind map of a small project opened by the real program on a private X
server.

Usage: mind_map_check.py PROGRAM [SCREENSHOT_FOLDER]

A new project is saved as M0.tvlp and copied as M.tvlp: folder "F" holding
pages "A" and "B", then pages "C" (the last one open) and "D" at the root, and
page "T" in the trash. The program opens M.tvlp and the
project panel's mind-map button is clicked: the map opens with "C" selected.
The tool bar's export button opens the save dialog beside the map, which
stays in sight with every node drawn as before (mind_map_export.png, the whole
screen); Escape cancels it. Return makes a new page after the last one; its
title editor opens about 400 ms later (the trash button shows the trash list
and hides it again first, mind_map_trash.png): "Zed" and Return name it (mind_map_zed.png). F2, "a.b" and Return
are refused with the rename callout and the title stays "Zed"
(mind_map_refused.png). Escape leaves the map, which writes the page into the
project, and Ctrl+S saves: the file holds "Zed" last at the root with an ID
of its own, and every other page and the trash as they were.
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
# The map's tool-bar buttons: the picture export, and the one that shows and
# hides the trash list.
EXPORT_BUTTON = (24, 17)
TRASH_BUTTON = (187, 17)
# A point of the trash list's left edge, drawn in GREY.
TRASH_EDGE = (141, 200)
GREY = (0xB9, 0xB9, 0xB9)
# The selected text of a title editor; a blinking caret shows 14 pixels of it.
SELECTION = (48, 140, 198)
EDITOR_LEAST = 60
# The yellow of the rename callout, and how much of it shows at least.
CALLOUT = (0xFA, 0xCF, 0x4E)
CALLOUT_LEAST = 2000
# The fills of the map's nodes in the blue theme: the root and the folder, the pages.
NODE_FILLS = ((115, 161, 191), (238, 243, 246))


def page_id(number):
    return "{0A1B2C3D-0000-4000-8000-%012d}" % number


# The fixture: folder "F" holding "A" and "B", then "C" (last open) and "D" at
# the root; "T" in the trash. Numbers are the pages' IDs.
FOLDER = ("F", 9, [("A", 1), ("B", 2)])
ROOT_PAGES = [("C", 3), ("D", 4)]
TRASHED = ("T", 5)


def make_fixture(source, target):
    """Copies the one-page project as the fixture's pages."""
    entries = xh.read_project(source)
    first = xh.page_entry(entries)
    first_id = first[len("TVLB/"):-len(".tvlb")]
    empty = entries[first].decode("utf-8-sig")
    index = entries["Main.tvlk"].decode("utf-8-sig")
    element = re.search(r'<page [^>]*ID="' + re.escape(first_id) + r'"[^>]*?/>', index)
    xh.expect(element is not None, f"the index lists no first page: {index[:400]}")

    def page(title, number, last_open=False):
        made = re.sub(r' ID="[^"]*"', f' ID="{page_id(number)}"', element.group(0))
        made = re.sub(r' name="[^"]*"', f' name="{title}"', made)
        return made if last_open else re.sub(r' isLastOpen="[^"]*"', "", made)

    title, number, children = FOLDER
    folder = page(title, number).replace('isfolder="False"', 'isfolder="True"')
    folder = folder[:-2] + ">" + "".join(page(*child) for child in children) + "</page>"
    pages = folder + "".join(page(t, n, t == "C") for t, n in ROOT_PAGES)
    index = index[:element.start()] + pages + index[element.end():]
    index = index.replace("<trash />", f"<trash>{page(*TRASHED)}</trash>")
    numbers = [n for _, n in children] + [n for _, n in ROOT_PAGES] + [TRASHED[1]]
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries.items():
            if name == first:
                continue
            archive.writestr(name, b"\xef\xbb\xbf" + index.encode("utf-8") if name == "Main.tvlk" else data)
        for n in numbers:
            text = empty.replace(first_id, page_id(n))
            archive.writestr(f"TVLB/{page_id(n)}.tvlb", b"\xef\xbb\xbf" + text.encode("utf-8"))


def whole_screen():
    """What the whole screen shows: a dialog beside the window too."""
    from Xlib import display

    connection = display.Display()
    try:
        root = connection.screen().root.id
    finally:
        connection.close()
    return xh.screenshot(root)


def node_fills(picture):
    return [xh.colour_count(picture, fill) for fill in NODE_FILLS]


def export_dialog_beside_the_map(program, window, keep):
    """The save dialog of the picture export leaves the map it exports in sight."""
    shown = xh.settled_screenshot(window, what="the map to settle before its export")
    before = node_fills(shown)
    xh.expect(min(before) >= 400, f"the map shows too little of its nodes: {before} pixels")
    program.click(window, *EXPORT_BUTTON)
    dialog = program.find_window("^Save As$")
    # The file name, selected: the dialog has painted.
    xh.wait_picture(dialog, lambda shot: xh.colour_count(shot, SELECTION) >= EDITOR_LEAST,
                    "the save dialog to paint")
    during = node_fills(xh.settled_screenshot(window, what="the map under the save dialog to settle"))
    keep(whole_screen(), "mind_map_export.png")
    xh.expect(during == before, f"with the save dialog open the map shows {during} pixels of "
                                f"its node fills, against {before} before")
    program.send_keys(dialog, "Escape")
    xh.wait_until(lambda: not xh.visible_windows("^Save As$"), what="the save dialog to close")


def tree(path):
    """The saved tree: (name, ID, children) of each node at the root, and (name, ID) of each trashed page."""
    with zipfile.ZipFile(path) as archive:
        index = ET.fromstring(archive.read("Main.tvlk").decode("utf-8-sig"))

    def nodes(element):
        return [(e.get("name"), e.get("ID"), nodes(e)) for e in element if e.tag == "page"]

    pages, trash = index.find("pages"), index.find("trash")
    xh.expect(pages is not None and trash is not None, "the index has no pages or no trash")
    return nodes(pages), [(e.get("name"), e.get("ID")) for e in trash if e.tag == "page"]


def body(args):
    program_path, keep = xh.program_and_shots(args, __doc__)
    with xh.Session() as session:
        m0, m = (session.root / name for name in ("M0.tvlp", "M.tvlp"))
        session.save_blank_project(program_path, m0)
        make_fixture(m0, m)
        before, trashed = tree(m)
        xh.expect([node[0] for node in before] == ["F", "C", "D"] and len(trashed) == 1,
                  f"the fixture is {before} with {trashed} in the trash")

        program = session.start(program_path, [m])
        window = program.find_window("^M$")
        closed = xh.settled_screenshot(window, what="the project to paint")
        keep(closed, "mind_map_before.png")
        program.click(window, *MIND_MAP_BUTTON)
        opened = xh.wait_screen_change(window, closed, what="the mind map to open")
        opened = xh.settled_screenshot(window, what="the mind map to finish painting")
        keep(opened, "mind_map_open.png")
        export_dialog_beside_the_map(program, window, keep)
        program.click(window, *TRASH_BUTTON)
        xh.wait_until(lambda: xh.screenshot(window).pixel(*TRASH_EDGE) == GREY, what="the trash list to show")
        keep(xh.settled_screenshot(window, what="the trash list to finish painting"), "mind_map_trash.png")
        program.click(window, *TRASH_BUTTON)
        xh.wait_until(lambda: xh.screenshot(window).pixel(*TRASH_EDGE) != GREY, what="the trash list to hide")

        # A title editor opens with its text selected: the selection's pixels tell it open.
        base = xh.colour_count(xh.settled_screenshot(window, what="the map to settle"), SELECTION)
        program.send_keys(window, "Return")
        xh.wait_picture(window, lambda shot: xh.colour_count(shot, SELECTION) >= base + EDITOR_LEAST,
                        "the new page's title editor to open")
        program.type_text(window, "Zed")
        program.send_keys(window, "Return")
        named = xh.settled_screenshot(window, what="the new page to be named")
        keep(named, "mind_map_zed.png")

        program.send_keys(window, "F2")
        xh.wait_picture(window, lambda shot: xh.colour_count(shot, SELECTION) >= base + EDITOR_LEAST,
                        "the title editor to open again")
        program.send_keys(window, "ctrl+a")
        program.type_text(window, "a.b")
        program.send_keys(window, "Return")
        # The callout stays 3.5 s, far longer than a poll takes.
        refused = xh.wait_picture(window, lambda shot: xh.colour_count(shot, CALLOUT) >= CALLOUT_LEAST,
                                  "the rename callout of a refused title")
        keep(refused, "mind_map_refused.png")

        program.send_keys(window, "Escape")
        xh.wait_screen_change(window, refused, what="the mind map to close")
        program.send_keys(window, "ctrl+s")
        saved, saved_trash = xh.wait_until(lambda: (lambda t: t if len(t[0]) == 4 else None)(tree(m)),
                                           what="the project to be saved with the new page")
        xh.expect(saved[:3] == before, f"the other pages changed: {saved[:3]} against {before}")
        xh.expect(saved[3][0] == "Zed" and not saved[3][2], f"the last page at the root is {saved[3]}")
        xh.expect(saved[3][1] not in {page_id(n) for n in range(1, 10)}, "the new page has no ID of its own")
        xh.expect(saved_trash == trashed, f"the trash changed: {saved_trash} against {trashed}")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "the program did not end with 0")


if __name__ == "__main__":
    xh.main(body)
