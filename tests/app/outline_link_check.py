"""A rename in the outline panel and a link dragged onto a page of the project
tree, by the real program on a private X server.

Usage: outline_link_check.py PROGRAM [SCREENSHOT_FOLDER]

A new project is saved as O0.tvlp; its page then gets a Button "Login" with
one link area, an Image, a group of three shapes and a Timer, and the project
two more pages, "Two" beside the first and "Three" inside a folder; it is
written as O1.tvlp, which the program saves as O.tvlp. O.tvlp is opened, the
Button's outline row clicked, clicked again a moment later, "Hero" typed and
Return pressed; the Button's link bar is then dragged with the mouse onto
"Two" in the project tree and the project saved with Ctrl+S. The saved Button
is captioned "Hero" and its link aims at the page "Two".
"""

import re
import sys
import time
import xml.etree.ElementTree as ET
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

BUTTON = (40, 40, 120, 40)
# In a window of the program's own start size: the page's corner, the Button's
# row in the outline panel and the page "Two" in the project tree.
PAGE_ORIGIN = (384, 136)
LOGIN_ROW = (985, 620)
TWO_ROW = (50, 140)
EDITOR_END = (1150, 620)
# A spot of the page no control covers.
EMPTY_PAGE = (PAGE_ORIGIN[0] + 200, PAGE_ORIGIN[1] + 300)
# How long a second click that opens the name editor takes to show it, at most;
# a longer wait only makes the pair again.
EDITOR_WAIT_S = 10
# The handle of a single link sits 2 above the area, 4 in from its right; 13 square.
BAR = (PAGE_ORIGIN[0] + BUTTON[0] + BUTTON[2] - 4 - 13 // 2 - 1, PAGE_ORIGIN[1] + BUTTON[1] - 2 - 13 // 2 - 1)
CONTROLS = (
    f'<control controlID="login" controlTypeID="Button" x="{BUTTON[0]}" y="{BUTTON[1]}" '
    f'w="{BUTTON[2]}" h="{BUTTON[3]}" zOrder="0"><caption>Login</caption>'
    '<links eventType="AtClick" animate="AmNone" animateAutoDelay="0" animateDuration="500">'
    '<link targetPageID="" linkType="ltPageLink" isApplyIncludePage="False" title="">'
    f'<area shape="0" alt="" ID="{{6F9619FF-8B86-D011-B42D-00C04FC96400}}" coords="(0,0,{BUTTON[2]},{BUTTON[3]})"/>'
    '</link></links></control>'
    '<control controlID="pic" controlTypeID="Image" x="40" y="120" w="120" h="80" zOrder="1"/>'
    '<control controlID="grp" controlTypeID="__group__" x="240" y="40" w="100" h="200" zOrder="2">'
    '<groupChildrenDescriptors>'
    '<control controlID="s0" controlTypeID="Shape" x="0" y="0" w="100" h="50" zOrder="0"/>'
    '<control controlID="s1" controlTypeID="Shape" x="0" y="70" w="100" h="50" zOrder="1"/>'
    '<control controlID="s2" controlTypeID="Shape" x="0" y="140" w="100" h="50" zOrder="2"/>'
    '</groupChildrenDescriptors></control>'
    '<control controlID="tick" controlTypeID="Timer" x="400" y="40" w="40" h="40" zOrder="3"/>'
)
TWO_ID = "{0A1B2C3D-0000-4000-8000-000000000002}"
FOLDER_ID = "{0A1B2C3D-0000-4000-8000-0000000000F0}"
THREE_ID = "{0A1B2C3D-0000-4000-8000-000000000003}"


def with_pages(source, target):
    """Copies the project, filling its page and adding the page "Two" and the
    folder holding "Three", each new page a copy of the empty first one."""
    entries = xh.read_project(source)
    first = xh.page_entry(entries)
    first_id = first[len("TVLB/"):-len(".tvlb")]
    empty = entries[first].decode("utf-8-sig")

    def page_file(page_id):
        return b"\xef\xbb\xbf" + empty.replace(first_id, page_id).encode("utf-8")

    def edit_index(text):
        found = re.search(r'<page [^>]*ID="' + re.escape(first_id) + r'"[^>]*?/>', text)
        xh.expect(found is not None, f"the index lists no first page: {text[:400]}")
        element = found.group(0)

        def copy(name, page_id):
            made = re.sub(r' ID="[^"]*"', f' ID="{page_id}"', element)
            made = re.sub(r' name="[^"]*"', f' name="{name}"', made)
            return re.sub(r' isLastOpen="[^"]*"', "", made)

        folder = (f'<page name="Folder" ID="{FOLDER_ID}" expanded="True" status="PsNone" isfolder="True" '
                  f'isshownode="True">{copy("Three", THREE_ID)}</page>')
        return text[:found.end()] + copy("Two", TWO_ID) + folder + text[found.end():]

    xh.add_page_controls(source, target, CONTROLS,
                         more_entries={f"TVLB/{TWO_ID}.tvlb": page_file(TWO_ID),
                                       f"TVLB/{THREE_ID}.tvlb": page_file(THREE_ID)},
                         edit_index=edit_index)


def saved_button(path):
    with zipfile.ZipFile(path) as archive:
        index = ET.fromstring(archive.read("Main.tvlk").decode("utf-8-sig"))
        names = {p.get("name"): p.get("ID") for p in index.iter("page")}
        xh.expect("Two" in names, f"the saved index lists {sorted(names)}")
        for name in archive.namelist():
            if not name.endswith(".tvlb"):
                continue
            content = ET.fromstring(archive.read(name).decode("utf-8-sig"))
            for control in content.iter("control"):
                if control.get("controlID") == "login":
                    return control, names
    raise xh.CheckFailed(f"{path.name} holds no Button 'login'")


def open_name_editor(program, window, shown, attempts=5):
    """Clicks the Button's row, then again a moment later: the name editor opens.

    The program takes a second click 0.4 to 2 s after the first, timed as it
    handles them. The first has been handled once its row shows selected; the
    second is sent 0.6 s after that. A loaded machine may handle it too late:
    then a click on the empty page deselects the row, which also shows the
    second click handled, and the pair is made again."""
    for attempt in range(1, attempts + 1):
        program.click(window, *LOGIN_ROW)
        xh.wait_point_change(window, shown, LOGIN_ROW, what="the Button's row to be selected")
        # Pacing, not a wait for the program: the interval is what is checked.
        time.sleep(0.6)
        # The pointer is still on the row: the click alone, nothing in between.
        xh._xdotool("click", "1")
        # The name editor covers the row's right end with white.
        try:
            xh.wait_until(lambda: xh.screenshot(window).pixel(*EDITOR_END) == (255, 255, 255),
                          timeout=EDITOR_WAIT_S, what="the name editor to open")
            return
        except xh.CheckFailed:
            if attempt == attempts:
                raise
        program.click(window, *EMPTY_PAGE)
        xh.wait_until(lambda: not xh.point_changed(shown, xh.screenshot(window), LOGIN_ROW),
                      what="the Button's row to be deselected")


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    shots = Path(args[1]) if len(args) == 2 else None
    with xh.Session() as session:
        o0, o1, o = (session.root / name for name in ("O0.tvlp", "O1.tvlp", "O.tvlp"))
        session.save_blank_project(program_path, o0)
        with_pages(o0, o1)
        xh.save_in_own_form(session, program_path, o1, o)

        program = session.start(program_path, [o])
        window = program.find_window("^O$")
        shown = xh.settled_screenshot(window, what="the page and its outline to paint")
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            shown.save(shots / "outline_link_opened.png")
        open_name_editor(program, window, shown)
        program.click(window, *EDITOR_END)
        program.send_keys(window, "ctrl+a")
        program.type_text(window, "Hero")
        program.send_keys(window, "Return")
        renamed = xh.settled_screenshot(window, what="the renamed row")
        if shots is not None:
            renamed.save(shots / "outline_link_renamed.png")
        bar = BAR
        # The drag: press on the bar, move in steps onto "Two", release.
        xh._xdotool("mousemove", "--window", str(window), "--sync", str(bar[0]), str(bar[1]))
        xh._xdotool("mousedown", "1")
        steps = 12
        for i in range(1, steps + 1):
            x = bar[0] + (TWO_ROW[0] - bar[0]) * i // steps
            y = bar[1] + (TWO_ROW[1] - bar[1]) * i // steps
            xh._xdotool("mousemove", "--window", str(window), "--sync", str(x), str(y))
        dragging = xh.screenshot(window)
        if shots is not None:
            dragging.save(shots / "outline_link_dragging.png")
        xh._xdotool("mouseup", "1")
        before = o.read_bytes()
        program.send_keys(window, "ctrl+s")
        xh.wait_until(lambda: o.read_bytes() != before, what="the save of O.tvlp")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing O.tvlp did not end with 0")

        button, pages = saved_button(o)
        caption = button.findtext("caption")
        xh.expect(caption == "Hero", f"the Button's caption is {caption!r}")
        links = [link.get("targetPageID") for link in button.iter("link")]
        xh.expect(links == [pages["Two"]], f"the Button's links aim at {links}; 'Two' is {pages['Two']}")
        xh.zip_test(o)


if __name__ == "__main__":
    xh.main(body)
