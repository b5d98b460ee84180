"""The icon kinds of the hand-written fixture page through the real program,
driven from outside on a private X server.

Usage: icon_kinds_check.py PROGRAM FIXTURE [SCREENSHOT_FOLDER]

A new project is saved as I0.tvlp; its page then gets the fixture's controls
(as I1.tvlp). The program opens I1.tvlp, shows the page and saves it as
I.tvlp. Every control of the fixture is in I.tvlp with each of its stored
elements and values, and the composites with their four parts, but for the
readings the kinds give: an icon of a retired glyph font loads empty and
unturned, a bitmap icon wins over a glyph, the earlier icon button writes its
colour in decimal and its style always, the earlier reminder icon writes its
size always, values equal to a kind's defaults are not written, and the
glyph's plain path is no picture key of the project, which clears it on open.
"""

import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

# (control, element path) -> the value written back; None: not written.
READINGS = {
    ("I2", "icon/iconFontName"): None,
    ("I2", "icon/iconCode"): "-1",
    ("I3", "icon/iconFontName"): None,
    ("I3", "icon/iconCode"): "-1",
    ("I3", "rotationAngle"): None,
    ("I3", "flipHorizontal"): None,
    ("I3", "flipVertical"): None,
    ("LB", "iconColor"): "4278190335",
    ("LB", "size"): None,
    ("B2", "iconSize"): None,
    ("L2", "showText"): None,
    ("A2", "showAlarm"): None,
    # A project's pages name pictures by key only: the plain path is cleared when the project opens.
    ("I1", "URL"): None,
}
# Elements the kinds always write, though the fixture lacks them.
ADDED = {
    ("LB", "buttonStyle"): "ISCircle",
    ("LA", "Size"): "56",
}


def leaves(control):
    """Element path -> text of the control's own values (the "icon" element's
    children by path), without its parts."""
    found = {}
    for element in control:
        if element.tag == "groupChildrenDescriptors":
            continue
        if element.tag == "icon":
            for part in element:
                found["icon/" + part.tag] = part.text
            continue
        found[element.tag] = element.text
    return found


def body(args):
    xh.expect(len(args) in (2, 3), __doc__)
    program_path, fixture = Path(args[0]), Path(args[1])
    shots = Path(args[2]) if len(args) == 3 else None
    text = fixture.read_text(encoding="utf-8")
    stored = ET.fromstring(text)
    with xh.Session() as session:
        i0, i1, saved_path = (session.root / name for name in ("I0.tvlp", "I1.tvlp", "I.tvlp"))
        session.save_blank_project(program_path, i0)
        top = re.sub(r"^<page>\s*|\s*</page>\s*$", "", text.strip())
        xh.add_page_controls(i0, i1, top)
        program = session.start(program_path, [i1])
        window = program.find_window("^I1$")
        if shots is not None:
            # The grey circle of the avatar shows once the page has painted.
            xh.wait_until(lambda: xh.find_colour(window, (0xCC, 0xCC, 0xCC), least=60) is not None,
                          what="the page painted")
            shots.mkdir(parents=True, exist_ok=True)
            xh.screenshot(window).save(shots / "icon_kinds_page.png")
        program.save_as(window, saved_path, keys=("ctrl+shift+s",))
        program.wait_title(window, "I")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing the program did not end with 0")

        xh.zip_test(saved_path)
        entries = xh.read_project(saved_path)
        saved = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig")).find("controls")
        xh.expect(saved is not None, "the saved page has no controls")
        by_id = {c.get("controlID"): c for c in saved.iter("control")}
        for control in stored.findall("control"):
            cid = control.get("controlID")
            kept = by_id.get(cid)
            xh.expect(kept is not None, f"{cid} is missing from the saved page")
            xh.expect(kept.get("controlTypeID") == control.get("controlTypeID"),
                      f"{cid} became {kept.get('controlTypeID')}")
            written = leaves(kept)
            for path, value in leaves(control).items():
                expected = READINGS.get((cid, path), value)
                xh.expect(written.get(path) == expected, f"{cid}'s {path} is {written.get(path)!r}, "
                          f"expected {expected!r}: {ET.tostring(kept, encoding='unicode')}")
            for (added_id, path), value in ADDED.items():
                if added_id == cid:
                    xh.expect(written.get(path) == value, f"{cid}'s {path} is {written.get(path)!r}")
            for part in control.findall("groupChildrenDescriptors/control"):
                twin = by_id.get(part.get("controlID"))
                xh.expect(twin is not None, f"{cid} lost its part {part.get('controlID')}")
                xh.expect(twin.findtext("alias") == part.findtext("alias"),
                          f"{cid}'s part {part.get('controlID')} is now {twin.findtext('alias')!r}")


if __name__ == "__main__":
    xh.main(body)
