"""The twelve kinds of the hand-written fixture page through the real program,
driven from outside on a private X server.

Usage: more_kinds_check.py PROGRAM FIXTURE [SCREENSHOT_FOLDER]

A new project is saved as K0.tvlp; its page then gets the fixture's controls
(as K1.tvlp). The program opens K1.tvlp, shows the page and saves it as
K.tvlp. Every control of the fixture is in K.tvlp with each of its stored
elements and values, but for the readings the kinds give: an unreadable
"baseHeight" is the combo's height, an unknown "shapeType" is the default
round dot (not written), an unknown "sliderShapeType" is the round knob, and
the shown check box group lays its three items out anew ("itemRect"). The
GIF's plain path is no picture key of the project, which clears it on open.
"""

import json
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

READINGS = {
    ("C1", "baseHeight"): "24",
    ("P1", "shapeType"): None,
    ("V1", "sliderShapeType"): "SCircle",
    # A project's pages name pictures by key only: the plain path is cleared when the project opens.
    ("GF1", "URL"): None,
}


def with_fixture(source, target, fixture):
    """Copies the project, its page holding the fixture's controls."""
    page = fixture.read_text(encoding="utf-8")
    xh.add_page_controls(source, target, "".join(re.findall(r"<control .*?</control>|<control [^>]*/>", page, re.S)))


def body(args):
    xh.expect(len(args) in (2, 3), __doc__)
    program_path, fixture = Path(args[0]), Path(args[1])
    shots = Path(args[2]) if len(args) == 3 else None
    with xh.Session() as session:
        k0, k1, k = (session.root / name for name in ("K0.tvlp", "K1.tvlp", "K.tvlp"))
        session.save_blank_project(program_path, k0)
        with_fixture(k0, k1, fixture)
        program = session.start(program_path, [k1])
        window = program.find_window("^K1$")
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            xh.settled_screenshot(window, what="the page to paint its components").save(shots / "more_kinds_page.png")
        program.save_as(window, k, keys=("ctrl+shift+s",))
        program.wait_title(window, "K")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing the program did not end with 0")

        xh.zip_test(k)
        entries = xh.read_project(k)
        saved = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig")).find("controls")
        xh.expect(saved is not None, "the saved page has no controls")
        by_id = {c.get("controlID"): c for c in saved.findall("control")}
        stored = ET.fromstring(fixture.read_text(encoding="utf-8"))
        for control in stored.findall("control"):
            cid = control.get("controlID")
            kept = by_id.get(cid)
            xh.expect(kept is not None, f"{cid} is missing from the saved page")
            xh.expect(kept.get("controlTypeID") == control.get("controlTypeID"),
                      f"{cid} became {kept.get('controlTypeID')}")
            for element in control:
                found = kept.find(element.tag)
                value = None if found is None else found.text
                if (cid, element.tag) == ("CG1", "itemRect"):
                    rects = json.loads(value or "[]")
                    xh.expect(len(rects) == 3, f"the group's item rectangles are {value!r}")
                    continue
                expected = READINGS.get((cid, element.tag), element.text)
                xh.expect(value == expected, f"{cid}'s {element.tag} is {value!r}, stored {expected!r}: "
                          f"{ET.tostring(kept, encoding='unicode')}")


if __name__ == "__main__":
    xh.main(body)
