"""Rulers and guide lines end to end, driven from outside on a private X server.

Usage: guide_lines_check.py PROGRAM

A new project is saved as G0.tvlp; its page then gets a stored vertical guide
"120" (as G.tvlp). Opened, Ctrl+R shows the rulers: the screen holds the
rulers' grey and the red tick of the page's origin. A drag from the left
ruler 150 px to the right makes a second guide, Ctrl+S saves: the page holds
two guide lines, the stored one unchanged and the new one vertical
(isHori "True") at the release point in page units.
"""

import sys
import xml.etree.ElementTree as ET
import zipfile
from pathlib import Path
import subprocess

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

RULER_FILL = (0xE5, 0xE5, 0xE5)
ORIGIN_TICK = (0xFF, 0x46, 0x1F)


def guide_lines(path):
    xh.zip_test(path)
    entries = xh.read_project(path)
    content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
    param = content.find("param")
    lines = param.find("guideLines") if param is not None else None
    return [] if lines is None else [dict(line.attrib) for line in lines.findall("guideLine")]


def add_stored_guide(source, target):
    """G.tvlp: source with a vertical guide "120" stored in its page."""
    entries = xh.read_project(source)
    name = xh.page_entry(entries)
    content = ET.fromstring(entries[name].decode("utf-8-sig"))
    param = content.find("param")
    if param is None:
        param = ET.SubElement(content, "param")
    # A page shown before it was saved already holds an empty list.
    lines = param.find("guideLines")
    if lines is None:
        lines = ET.SubElement(param, "guideLines")
    ET.SubElement(lines, "guideLine", {"isLocked": "False", "isHori": "True", "value": "120"})
    entries[name] = b"\xef\xbb\xbf" + ET.tostring(content, encoding="utf-8")
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
        for entry, data in entries.items():
            archive.writestr(entry, data)


def pixel(picture, x, y):
    return picture.pixel(x, y)[:3]


def find_rulers(picture):
    """The origin ticks: the top ruler's vertical red line (x, its rows) and the
    left ruler's horizontal one (y, its columns)."""
    red = [(x, y) for y in range(picture.height) for x in range(picture.width) if pixel(picture, x, y) == ORIGIN_TICK]
    xh.expect(red, "no pixel of the origin tick's colour on the screen")
    columns, rows = {}, {}
    for x, y in red:
        columns.setdefault(x, []).append(y)
        rows.setdefault(y, []).append(x)
    top_x = max(columns, key=lambda x: len(columns[x]))
    left_y = max(rows, key=lambda y: len(rows[y]))
    xh.expect(len(columns[top_x]) >= 18, f"the top ruler's origin tick is {len(columns[top_x])} px long")
    xh.expect(len(rows[left_y]) >= 18, f"the left ruler's origin tick is {len(rows[left_y])} px long")
    return top_x, columns[top_x], left_y, rows[left_y]


def drag(window, start, end, steps=10):
    def xdo(*args):
        result = subprocess.run(["xdotool", *args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                timeout=xh.TIMEOUT)
        xh.expect(result.returncode == 0, f"xdotool {args} failed: {result.stdout}")
    xdo("mousemove", "--window", str(window), "--sync", str(start[0]), str(start[1]))
    xdo("mousedown", "1")
    for i in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * i // steps
        y = start[1] + (end[1] - start[1]) * i // steps
        xdo("mousemove", "--window", str(window), "--sync", str(x), str(y))
    xdo("mouseup", "1")


def body(args):
    xh.expect(len(args) == 1, __doc__)
    program_path = Path(args[0])
    with xh.Session() as session:
        g0, g = session.root / "G0.tvlp", session.root / "G.tvlp"
        session.save_blank_project(program_path, g0)
        add_stored_guide(g0, g)

        program = session.start(program_path, [g])
        window = program.find_window("^G$")
        program.send_keys(window, "ctrl+r")
        found = {}

        def rulers_shown():
            picture = xh.screenshot(window)
            grey = sum(1 for y in range(0, picture.height, 4) for x in range(0, picture.width, 4)
                       if pixel(picture, x, y) == RULER_FILL)
            if grey < 20:
                return False
            if not any(pixel(picture, x, y) == ORIGIN_TICK for y in range(picture.height) for x in range(picture.width)):
                return False
            found["picture"] = picture
            return True

        xh.wait_until(rulers_shown, what="the rulers and their origin ticks")
        top_x, top_rows, left_y, left_columns = find_rulers(found["picture"])
        # Over the left ruler, below its origin tick; 150 px to the right.
        start = ((min(left_columns) + max(left_columns)) // 2, left_y + 60)
        end = (start[0] + 150, start[1])
        before = g.read_bytes()
        drag(window, start, end)
        program.send_keys(window, "ctrl+s")
        xh.wait_until(lambda: g.read_bytes() != before, what="the save of G.tvlp")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing the program failed")

        lines = guide_lines(g)
        xh.expect(len(lines) == 2, f"the page holds {len(lines)} guide lines: {lines}")
        xh.expect(lines[0] == {"isLocked": "False", "isHori": "True", "value": "120"},
                  f"the stored guide became {lines[0]}")
        xh.expect(lines[1].get("isHori") == "True", f"the new guide is {lines[1]}")
        # The origin tick is drawn on the pixel column before the origin; the
        # page is shown at 100 %.
        expected = end[0] - (top_x + 1)
        value = float(lines[1].get("value"))
        xh.expect(abs(value - expected) <= 2, f"the new guide lies at {value}, released at {expected}")


if __name__ == "__main__":
    xh.main(body)
