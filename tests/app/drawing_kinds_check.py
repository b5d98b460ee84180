"""An arrow and a drawing edited in the real window, driven from outside on a
private X server.

Usage: drawing_kinds_check.py PROGRAM FIXTURE [SCREENSHOT_FOLDER]

A new project is saved as D0.tvlp; its page then gets the fixture's controls
(as D1.tvlp), which the program opens and saves as D.tvlp. The magenta
triangle T1 tells where the page lies on the screen. A click on the arrow
binds the curve adjuster; its end handle dragged 40 pixels to the right and
Ctrl+S write an "endPoint" and bounds that follow the curve. Ctrl+Z and
Ctrl+S give back the controls of the first save. A double click on the
drawing G1 opens its editor; a stroke and OK, then a second stroke and Ctrl+S
with the editor still open, write two more strokes ending where the drags
ended.
"""

import math
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

MAGENTA = (255, 0, 255)
# The marker triangle's centre on the page (x 300, y 20, 60 x 50).
MARKER_CENTRE = (330, 45)
HEAD = 16  # the head picture's side


def point(text):
    x, y = text.strip("()").split(",")
    return float(x), float(y)


def strokes_of(control):
    """The drawing's strokes: a point marked 1 starts one, 2 goes on with it."""
    strokes = []
    for piece in control.findtext("pointList").split("|"):
        x, y, mark = piece.strip("()").split(",")
        if mark == "1" or not strokes:
            strokes.append([])
        strokes[-1].append((float(x), float(y)))
    return strokes


def controls_of(path):
    entries = xh.read_project(path)
    page = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig")).find("controls")
    xh.expect(page is not None, f"{path.name} has no controls")
    return page


def by_id(controls, cid):
    found = [c for c in controls.findall("control") if c.get("controlID") == cid]
    xh.expect(len(found) == 1, f"{cid} appears {len(found)} times")
    return found[0]


def curve_box(start, control, end, pen, heads):
    """The connector's bounds on the page, as its curve gives them."""
    xs, ys = [start[0], end[0]], [start[1], end[1]]
    for i in range(300):
        t = i / 300
        px = (1 - t) ** 2 * start[0] + 2 * t * (1 - t) * control[0] + t * t * end[0]
        py = (1 - t) ** 2 * start[1] + 2 * t * (1 - t) * control[1] + t * t * end[1]
        xs += [px - pen / 2, px + pen / 2]
        ys += [py - pen / 2, py + pen / 2]
    if heads:
        shift = 4 * math.cos(math.pi / 4)
        for p in (start, end):
            left, top = p[0] - 0.75 * HEAD + shift, p[1] - 0.75 * HEAD + shift
            xs += [left, left + HEAD]
            ys += [top, top + HEAD]
    left, top = round(min(xs)), round(min(ys))
    return left, top, round(max(xs) - left), round(max(ys) - top)


def page_point(control, name):
    x, y = point(control.findtext(name))
    return float(control.get("x")) + x, float(control.get("y")) + y


class Screen:
    def __init__(self, program, window):
        self.program, self.window = program, window
        found = xh.wait_until(lambda: xh.find_colour(window, MAGENTA, step=1), what="the marker triangle")
        self.dx, self.dy = found[0] - MARKER_CENTRE[0], found[1] - MARKER_CENTRE[1]

    def at(self, page_xy):
        return str(round(page_xy[0] + self.dx)), str(round(page_xy[1] + self.dy))

    def move(self, page_xy):
        xh._xdotool("mousemove", "--window", str(self.window), "--sync", *self.at(page_xy))

    def drag(self, *page_points):
        self.move(page_points[0])
        xh._xdotool("mousedown", "1")
        for p in page_points[1:]:
            self.move(p)
        xh._xdotool("mouseup", "1")

    def click(self, page_xy, repeat=1):
        xh._xdotool("windowfocus", "--sync", str(self.window))
        self.move(page_xy)
        xh._xdotool("click", "--repeat", str(repeat), "--delay", "60", "1")


def save_and_wait(program, window, path):
    before = path.read_bytes()
    program.send_keys(window, "ctrl+s")
    xh.wait_until(lambda: path.read_bytes() != before, what=f"the save of {path.name}")


def body(args):
    xh.expect(len(args) in (2, 3), __doc__)
    program_path, fixture = Path(args[0]), Path(args[1])
    shots = Path(args[2]) if len(args) == 3 else None
    with xh.Session() as session:
        d0, d1, d = (session.root / name for name in ("D0.tvlp", "D1.tvlp", "D.tvlp"))
        session.save_blank_project(program_path, d0)
        page = fixture.read_text(encoding="utf-8")
        xh.add_page_controls(d0, d1, "".join(re.findall(r"<control .*?</control>", page, re.S)))
        program = session.start(program_path, [d1])
        window = program.find_window("^D1$")
        program.save_as(window, d, keys=("ctrl+shift+s",))
        program.wait_title(window, "D")
        first = ET.tostring(controls_of(d))
        arrow = by_id(controls_of(d), "A1")
        start, end = page_point(arrow, "startPoint"), page_point(arrow, "endPoint")
        control = page_point(arrow, "controlPoint")

        screen = Screen(program, window)
        # A click on the caption in the middle of the curve binds the adjuster.
        middle = tuple(0.25 * start[i] + 0.5 * control[i] + 0.25 * end[i] for i in range(2))
        screen.click(middle)
        xh.wait_until(lambda: xh.find_colour(window, (0x41, 0xC7, 0xD6), step=1, least=30),
                      what="the curve adjuster's handles")
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            xh.screenshot(window).save(shots / "drawing_kinds_adjuster.png")
        moved = (end[0] + 40, end[1])
        screen.drag(end, (end[0] + 20, end[1]), moved)
        save_and_wait(program, window, d)
        arrow = by_id(controls_of(d), "A1")
        now = page_point(arrow, "endPoint")
        # The marker's centre places the page to within a pixel.
        xh.expect(abs(now[0] - moved[0]) <= 1.5 and abs(now[1] - moved[1]) <= 1.5, f"the end is at {now}")
        xh.expect(page_point(arrow, "startPoint") == start, "the start moved")
        box = curve_box(start, control, now, 3, True)
        bounds = tuple(int(arrow.get(k)) for k in ("x", "y", "w", "h"))
        xh.expect(all(abs(a - b) <= 1 for a, b in zip(bounds, box)), f"the bounds are {bounds}, the curve's {box}")

        program.send_keys(window, "ctrl+z")
        save_and_wait(program, window, d)
        xh.expect(ET.tostring(controls_of(d)) == first, "undo and save did not give back the first save")

        # A double click on the drawing opens its editor: a grey mask round a
        # white surface with erase, cancel and OK under its right edge. A
        # stroke and OK change the drawing; a second stroke is written by
        # Ctrl+S, which commits the editor still open.
        drawing = by_id(controls_of(d), "G1")
        left, top = float(drawing.get("x")), float(drawing.get("y"))
        width, height = float(drawing.get("w")), float(drawing.get("h"))
        strokes_before = len(strokes_of(drawing))

        def open_editor():
            screen.click((left + width / 2, top + height / 2), repeat=2)
            xh.wait_until(lambda: xh.find_colour(window, (0x80, 0x80, 0x80), step=4, least=200),
                          what="the drawing editor's grey mask")

        open_editor()
        screen.drag((left + 40, top + 40), (left + 90, top + 70), (left + 140, top + 100))
        if shots is not None:
            xh.screenshot(window).save(shots / "drawing_kinds_editor.png")
        # OK is the last of the three buttons, 6 px under the drawing's right edge.
        screen.click((left + width - 11, top + height + 17))
        xh.wait_until(lambda: not xh.find_colour(window, (0x80, 0x80, 0x80), step=4, least=200),
                      what="the editor closing on OK")
        open_editor()
        screen.drag((left + 150, top + 30), (left + 170, top + 60))
        save_and_wait(program, window, d)
        points = strokes_of(by_id(controls_of(d), "G1"))
        xh.expect(len(points) == strokes_before + 2, f"not two new strokes: {points}")
        ends = [stroke[-1] for stroke in points]
        for x, y in ((140, 100), (170, 60)):
            xh.expect(any(abs(ex - x) <= 3 and abs(ey - y) <= 3 for ex, ey in ends),
                      f"no stroke ends at ({x}, {y}): {points}")

        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing the program did not end with 0")


if __name__ == "__main__":
    xh.main(body)
