"""A preview run in the real window, driven from outside on a private X server.

Usage: preview_check.py PROGRAM [SCREENSHOT_FOLDER]

A new phone project is saved as P0.tvlp and rewritten as P.tvlp with two
pages: on page 1 a blue shape linked to page 2 (slide left, 300 ms), on page 2
a red shape that fills the page. The program opens P.tvlp; F5 starts the
preview; a click on the blue shape's centre brings page 2 (red shows); Left
brings page 1 back (blue shows); Escape ends the preview. F5 starts it again
and the click brings page 2 again. The window closes
with code 0 and P.tvlp is byte for byte as it was.
"""

import re
import sys
import uuid
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

BLUE = (0x22, 0x66, 0xCC)
RED = (0xCC, 0x33, 0x22)


def argb(rgb):
    return str(0xFF000000 | rgb[0] << 16 | rgb[1] << 8 | rgb[2])


def two_pages(source, target):
    """Copies the one-page project, adding a second page and the two shapes."""
    entries = xh.read_project(source)
    index = entries["Main.tvlk"].decode("utf-8-sig")
    first = xh.page_entry(entries)
    first_id = first[len("TVLB/"):-len(".tvlb")]
    second_id = str(uuid.uuid4()).upper()
    page = ET.fromstring(index).find("pages/page")
    size = ET.fromstring(entries[first].decode("utf-8-sig"))
    w = size.get("measureW") or size.get("defaultW")
    h = size.get("measureH") or size.get("defaultH")
    linked = (f'<control controlID="A1" controlTypeID="Shape" x="100" y="200" w="200" h="120" zOrder="0">'
              f'<color>{argb(BLUE)}</color>'
              f'<links eventType="AtClick" animate="AmSlideLeft" animateAutoDelay="0" animateDuration="300">'
              f'<link targetPageID="{second_id}" linkType="ltPageLink" isApplyIncludePage="False" title="">'
              f'<area shape="0" alt="" ID="{{{uuid.uuid4()}}}" coords="(0,0,200,120)"/></link></links></control>')
    filling = (f'<control controlID="B1" controlTypeID="Shape" x="0" y="0" w="{w}" h="{h}" zOrder="0">'
               f'<color>{argb(RED)}</color></control>')
    second_entry = f"TVLB/{second_id}.tvlb"
    second_page = re.sub(r"<controls[^>]*/>", f"<controls>{filling}</controls>",
                         entries[first].decode("utf-8-sig").replace(first_id, second_id), count=1)
    xh.expect(filling in second_page, f"the copied page holds controls: {second_page[:300]}")
    # The second page's node: the first's, renamed and not the one last open.
    node = ET.tostring(page, encoding="unicode").strip()
    node = node.replace(first_id, second_id).replace('name="Home"', 'name="Two"').replace(
        'isLastOpen="True"', 'isLastOpen="False"')
    xh.add_page_controls(source, target, linked, {second_entry: b"\xef\xbb\xbf" + second_page.encode("utf-8")},
                         lambda text: text.replace("</pages>", node + "</pages>"))


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    shots = Path(args[1]) if len(args) == 2 else None
    with xh.Session() as session:
        p0, p = session.root / "P0.tvlp", session.root / "P.tvlp"
        session.save_blank_project(program_path, p0)
        two_pages(p0, p)
        before = p.read_bytes()

        program = session.start(program_path, [p])
        window = program.find_window("^P$")
        xh.wait_picture(window, lambda shot: xh.colour_centre(shot, BLUE), "the page to paint the blue shape")
        editor = xh.settled_screenshot(window, what="the page to finish painting")
        program.send_keys(window, "F5")
        shown = xh.preview_shown(window, editor, BLUE)
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            shown.save(shots / "preview_page_1.png")
        program.click(window, *xh.colour_centre(shown, BLUE))
        xh.wait_until(lambda: xh.find_colour(window, RED), what="page 2 after the click")
        if shots is not None:
            xh.settled_screenshot(window, what="page 2 to finish painting").save(shots / "preview_page_2.png")
        program.send_keys(window, "Left")
        xh.wait_until(lambda: xh.find_colour(window, BLUE) and not xh.find_colour(window, RED),
                      what="page 1 again after Left")
        program.send_keys(window, "Escape")
        left = xh.editor_back(window, editor)
        if shots is not None:
            left.save(shots / "preview_left.png")
        # The next preview takes the panels of the last.
        program.send_keys(window, "F5")
        shown = xh.preview_shown(window, editor, BLUE, "the second preview's veil to lift")
        if shots is not None:
            shown.save(shots / "preview_again.png")
        program.click(window, *xh.colour_centre(shown, BLUE))
        xh.wait_until(lambda: xh.find_colour(window, RED), what="page 2 after the click in the second preview")
        program.send_keys(window, "Escape")
        xh.editor_back(window, editor, "the second preview to end")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing P.tvlp did not end with 0")
        xh.expect(p.read_bytes() == before, "the preview changed P.tvlp")


if __name__ == "__main__":
    xh.main(body)
