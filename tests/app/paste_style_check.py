"""A style pasted in the real window, driven from outside on a private X server.

Usage: paste_style_check.py PROGRAM [SCREENSHOT_FOLDER]

A page holds a coloured, rounded source shape and two plain shapes. The
program opens it; a click on the source, arrow keys there and back and Ctrl+S
write the page as it is. Then Ctrl+C on the source, Shift-clicks on the two
others and Ctrl+Shift+V paste the source's style, and Ctrl+S saves: the two
targets carry the source's colours and radius at their own places. Ctrl+Z and
Ctrl+S write the controls of the first save again, byte for byte.
"""

import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

# Page point (0, 0) in a window of the program's own start size.
PAGE_ORIGIN = (384, 136)
STYLE = {"color": "4281558681", "borderColor": "4279312947", "radius": "12"}
# The fill of "color" on the screen.
COLOUR = (0x33, 0x66, 0x99)


def shape(control_id, z, x, y, styled=False):
    inner = "".join(f"<{k}>{v}</{k}>" for k, v in STYLE.items()) if styled else ""
    return (f'<control controlID="{control_id}" controlTypeID="Shape" x="{x}" y="{y}" w="100" h="60" '
            f'zOrder="{z}">{inner}</control>')


def on_window(x, y):
    return PAGE_ORIGIN[0] + x + 20, PAGE_ORIGIN[1] + y + 20


def controls_text(path):
    entries = xh.read_project(path)
    text = entries[xh.page_entry(entries)].decode("utf-8-sig")
    found = re.search(r"<controls.*?</controls>", text, re.S)
    xh.expect(found is not None, "the page has no controls")
    return found.group(0)


def save(program, window, path):
    before = path.read_bytes()
    program.send_keys(window, "ctrl+s")
    xh.wait_until(lambda: path.read_bytes() != before, what=f"the save of {path.name}")


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    shots = Path(args[1]) if len(args) == 2 else None
    with xh.Session() as session:
        c0, c1 = (session.root / name for name in ("P0.tvlp", "P1.tvlp"))
        session.save_blank_project(program_path, c0)
        xh.add_page_controls(c0, c1, shape("src", 0, 40, 40, True) + shape("t1", 1, 240, 40) + shape("t2", 2, 40, 200))

        program = session.start(program_path, [c1])
        window = program.find_window("^P1$")
        source = on_window(40, 40)
        xh.wait_until(lambda: xh.screenshot(window).pixel(*source) == COLOUR, what="the page to paint the source")
        page = xh.settled_screenshot(window, what="the page to finish painting")
        program.click(window, *source)
        selected = xh.wait_screen_change(window, page, what="the source to be selected")
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            selected.save(shots / "paste_style_source.png")
        program.send_keys(window, "Right", "Left")
        save(program, window, c1)
        first = controls_text(c1)

        program.send_keys(window, "ctrl+c")
        for x, y in ((240, 40), (40, 200)):
            xh._xdotool("keydown", "shift")
            program.click(window, *on_window(x, y))
            xh._xdotool("keyup", "shift")
        program.send_keys(window, "ctrl+shift+v")
        targets = [on_window(240, 40), on_window(40, 200)]
        xh.wait_picture(window, lambda shot: all(shot.pixel(*t) == COLOUR for t in targets),
                        "the targets to show the pasted colour")
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            xh.settled_screenshot(window, what="the pasted style to paint").save(shots / "paste_style.png")
        save(program, window, c1)
        page = ET.fromstring(controls_text(c1))
        found = {c.get("controlID"): c for c in page.iter("control")}
        for target, place in (("t1", ("240", "40")), ("t2", ("40", "200"))):
            control = found.get(target)
            xh.expect(control is not None, f"{target} is gone")
            xh.expect((control.get("x"), control.get("y")) == place, f"{target} moved to {control.get('x')}, {control.get('y')}")
            for key, value in STYLE.items():
                xh.expect(control.findtext(key) == value, f"{target} has {key} {control.findtext(key)}")

        program.send_keys(window, "ctrl+z")
        save(program, window, c1)
        xh.expect(controls_text(c1) == first, "undo did not write the first save's controls")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing P1.tvlp did not end with 0")


if __name__ == "__main__":
    xh.main(body)
