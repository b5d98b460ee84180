"""The thirty-seven progress, picker, annotation, search, device-frame,
layout-line and picture kinds through the real program on a private X server.

Usage: web_picture_kinds_check.py PROGRAM FIXTURE [SCREENSHOT_FOLDER]

A new project is saved as P0.tvlp; its page then gets the controls of the
fixture page (tests/fixtures/components/web_picture_kinds_page.xml) and is
written as P1.tvlp. The program opens P1.tvlp and saves it as P.tvlp. Read back
with zipfile and xml.etree, every control of the fixture is in P.tvlp with its
type, its size and every stored element as stored.
"""

import re
import sys
import time
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402


def body(args):
    xh.expect(len(args) in (2, 3), __doc__)
    program_path = Path(args[0])
    fixture_text = Path(args[1]).read_text(encoding="utf-8")
    shots = Path(args[2]) if len(args) == 3 else None
    fixture = ET.fromstring(fixture_text)
    xh.expect(len(fixture.findall("control")) == 37, "the fixture holds 37 controls")
    with xh.Session() as session:
        p0, p1, p = (session.root / name for name in ("P0.tvlp", "P1.tvlp", "P.tvlp"))
        session.save_blank_project(program_path, p0)
        xh.add_page_controls(p0, p1, re.sub(r"^\s*<page>|</page>\s*$", "", fixture_text.strip()))
        program = session.start(program_path, [p1])
        window = program.find_window("^P1$")
        if shots is not None:
            time.sleep(1.0)  # the page paints its components
            shots.mkdir(parents=True, exist_ok=True)
            xh.screenshot(window).save(shots / "web_picture_kinds_page.png")
        program.save_as(window, p, keys=("ctrl+shift+s",))
        program.wait_title(window, "P")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing P1.tvlp did not end with 0")

        entries = xh.read_project(p)
        content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
        saved = {c.get("controlID"): c for c in content.find("controls").findall("control")}
        for stored in fixture.findall("control"):
            ident = stored.get("controlID")
            xh.expect(ident in saved, f"{ident} is missing from P.tvlp")
            control = saved[ident]
            for attribute in ("controlTypeID", "w", "h"):
                xh.expect(control.get(attribute) == stored.get(attribute),
                          f"{ident} {attribute}: {control.get(attribute)}, stored {stored.get(attribute)}")
            for child in stored:
                found = control.find(child.tag)
                xh.expect(found is not None and (found.text or "") == (child.text or ""),
                          f"{ident} {child.tag}: {None if found is None else found.text!r}, stored {child.text!r}")


if __name__ == "__main__":
    xh.main(body)
