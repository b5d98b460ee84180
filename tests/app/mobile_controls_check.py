"""A keyboard and a letter index docked by the real program on a private X server.

Usage: mobile_controls_check.py PROGRAM [SCREENSHOT_FOLDER]

A new project is saved as K0.tvlp and turned into a 375 x 667 phone project
(K1.tvlp). The program opens K1.tvlp; a keyboard and a letter index are added
through the component search and the project is saved as K.tvlp. Read back
with zipfile, the keyboard is 375 wide with its bottom at 667 and the index
stands at the right edge, 667 high.
"""

import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
import mobile_bars_check as bars  # noqa: E402
import xvfb_harness as xh  # noqa: E402

PAGE_W, PAGE_H = bars.PAGE_W, bars.PAGE_H
KINDS = (("Keyboard", "Keyboard"), ("Letter Navigation", "LetterNavigation"))


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    shots = Path(args[1]) if len(args) == 2 else None
    with xh.Session() as session:
        k0, k1, k = (session.root / name for name in ("K0.tvlp", "K1.tvlp", "K.tvlp"))
        session.save_blank_project(program_path, k0)
        bars.as_phone(k0, k1)
        program = session.start(program_path, [k1])
        window = program.find_window("^K1$")
        for name, _ in KINDS:
            bars.add_by_search(program, window, name)
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            xh.screenshot(window).save(shots / "mobile_controls_page.png")
        program.save_as(window, k, keys=("ctrl+shift+s",))
        program.wait_title(window, "K")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing K1.tvlp did not end with 0")

        entries = xh.read_project(k)
        content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
        controls = content.find("controls").findall("control")
        by_type = {c.get("controlTypeID"): c for c in controls}
        for _, kind in KINDS:
            xh.expect(kind in by_type, f"no {kind} on the page: {[c.get('controlTypeID') for c in controls]}")
        place = {kind: tuple(int(float(by_type[kind].get(key))) for key in ("x", "y", "w", "h")) for _, kind in KINDS}
        x, y, w, h = place["Keyboard"]
        xh.expect((x, w) == (0, PAGE_W) and y + h == PAGE_H and h > 0, f"keyboard at {place['Keyboard']}")
        x, y, w, h = place["LetterNavigation"]
        xh.expect(x + w == PAGE_W and (y, h) == (0, PAGE_H) and w > 0, f"letter index at {place['LetterNavigation']}")


if __name__ == "__main__":
    xh.main(body)
