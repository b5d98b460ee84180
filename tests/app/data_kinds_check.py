"""The data grid, the tree and the eight charts through the real program on a private X server.

Usage: data_kinds_check.py PROGRAM FIXTURE [SCREENSHOT_FOLDER]

A new project is saved as D0.tvlp; its page then gets the controls of the
fixture page (tests/fixtures/components/data_kinds_page.xml) and is written as
D1.tvlp. The program opens D1.tvlp and saves it as D.tvlp. Read back with
zipfile and xml.etree, every control of the fixture is in D.tvlp with every
stored element as stored, but for the grid's "itemRect", which the window's
painting lays out again (one rectangle per row), and its "columnRatio", which
the painting adds.
"""

import json
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path
from urllib.parse import unquote_plus

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402


def body(args):
    xh.expect(len(args) in (2, 3), __doc__)
    program_path = Path(args[0])
    fixture_text = Path(args[1]).read_text(encoding="utf-8")
    shots = Path(args[2]) if len(args) == 3 else None
    fixture = ET.fromstring(fixture_text)
    with xh.Session() as session:
        saved = xh.fixture_round_trip(session, program_path, fixture_text, "D",
                                      shots / "data_kinds_page.png" if shots is not None else None)
        for stored in fixture.findall("control"):
            ident = stored.get("controlID")
            xh.expect(ident in saved, f"{ident} is missing from D.tvlp")
            control = saved[ident]
            xh.expect(control.get("controlTypeID") == stored.get("controlTypeID"),
                      f"{ident} is a {control.get('controlTypeID')}")
            for child in stored:
                if child.tag == "itemRect":
                    boxes = json.loads(control.find("itemRect").text)
                    lines = unquote_plus(stored.find("text").text).splitlines()
                    rows = len(lines) - (1 if lines[-1].startswith("{") else 0)
                    xh.expect(len(boxes) == rows, f"{ident} itemRect: {boxes}")
                    continue
                found = control.find(child.tag)
                xh.expect(found is not None and (found.text or "") == (child.text or ""),
                          f"{ident} {child.tag}: {None if found is None else found.text!r}, stored {child.text!r}")
            if stored.get("controlTypeID") == "DataGrid":
                ratio = control.find("columnRatio")
                xh.expect(ratio is not None and re.fullmatch(r"\{[\d.]*(,[\d.]*)*\}", ratio.text or ""),
                          f"{ident} columnRatio: {None if ratio is None else ratio.text!r}")


if __name__ == "__main__":
    xh.main(body)
