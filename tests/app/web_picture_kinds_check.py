"""The thirty-seven progress, picker, annotation, search, device-frame,
layout-line and picture kinds through the real program on a private X server.

Usage: web_picture_kinds_check.py PROGRAM FIXTURE [SCREENSHOT_FOLDER]

A new project is saved as P0.tvlp; its page then gets the controls of the
fixture page (tests/fixtures/components/web_picture_kinds_page.xml) and is
written as P1.tvlp. The program opens P1.tvlp and saves it as P.tvlp. Read back
with zipfile and xml.etree, every control of the fixture is in P.tvlp with its
type, its size and every stored element as stored.
"""

import sys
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
        saved = xh.fixture_round_trip(session, program_path, fixture_text, "P",
                                      shots / "web_picture_kinds_page.png" if shots is not None else None)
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
