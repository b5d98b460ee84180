"""A repeater edited in the real window, driven from outside on a private X server.

Usage: repeater_check.py PROGRAM [SCREENSHOT_FOLDER]

A new project's page gets a hand-written repeater of 200 rows and 2 columns,
each item a Label and a Button; item 7 is detached and holds a Shape instead.
With the single-letter shortcuts on the program opens it; a double click on the
first item, Return on the prompt, "b" over the item, Escape twice and Ctrl+S
save it. Every attached item then holds one more Button, all with one repeat
ID, item 7 is as it was and 400 items remain. The program opens the saved
file again and saves it as another: that file holds the same.
"""

import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

# Page point (0, 0) in a window of the program's own start size.
PAGE_ORIGIN = (384, 136)
ROWS = 200
DETACHED = 7


def item(index):
    row, col = divmod(index, 2)
    if index == DETACHED:
        content = (f'<control controlID="s{index}" controlTypeID="Shape" x="10" y="10" w="60" h="30" zOrder="0" '
                   f'repeatID="S7"/>')
        detached = "<isDetched>True</isDetched>"
    else:
        content = (f'<control controlID="l{index}" controlTypeID="Label" x="0" y="0" w="80" h="20" zOrder="0" '
                   f'repeatID="L"/>'
                   f'<control controlID="b{index}" controlTypeID="Button" x="0" y="30" w="80" h="30" zOrder="1" '
                   f'repeatID="B"/>')
        detached = ""
    return (f'<control controlID="i{index}" controlTypeID="RepeaterItem" x="{col * 220}" y="{row * 120}" w="200" '
            f'h="100" zOrder="{index}" repeatID="R"><row>{row}</row><col>{col}</col>{detached}'
            f'<groupChildrenDescriptors>{content}</groupChildrenDescriptors></control>')


def repeater():
    items = "".join(item(i) for i in range(ROWS * 2))
    return (f'<control controlID="rep" controlTypeID="Repeater" x="40" y="40" w="420" h="{ROWS * 120 - 20}" zOrder="0">'
            f'<itemWidth>200</itemWidth><itemHeight>100</itemHeight><horiGap>20</horiGap><vertGap>20</vertGap>'
            f'<groupChildrenDescriptors>{items}</groupChildrenDescriptors></control>')


def on_window(x, y):
    return PAGE_ORIGIN[0] + x + 20, PAGE_ORIGIN[1] + y + 20


def items_of(path):
    entries = xh.read_project(path)
    content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
    reps = content.find("controls").findall("control")
    xh.expect([r.get("controlTypeID") for r in reps] == ["Repeater"], f"the page holds {[r.get('controlTypeID') for r in reps]}")
    return reps[0].find("groupChildrenDescriptors").findall("control")


def check(items, what):
    xh.expect(len(items) == ROWS * 2, f"{what}: {len(items)} items")
    added = set()
    for index, cell in enumerate(items):
        inside = [c for c in cell.find("groupChildrenDescriptors").findall("control")]
        kinds = [c.get("controlTypeID") for c in inside]
        if cell.findtext("isDetched") == "True":
            xh.expect(index == DETACHED, f"{what}: item {index} is detached")
            xh.expect(kinds == ["Shape"] and inside[0].get("controlID") == "s7", f"{what}: item 7 holds {kinds}")
            continue
        xh.expect(kinds == ["Label", "Button", "Button"], f"{what}: item {index} holds {kinds}")
        added.add(inside[2].get("repeatID"))
    xh.expect(len(added) == 1 and None not in added and "B" not in added,
              f"{what}: the new buttons carry the repeat IDs {sorted(map(str, added))}")


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    shots = Path(args[1]) if len(args) == 2 else None
    with xh.Session() as session:
        r0, r1, r2 = (session.root / name for name in ("R0.tvlp", "R1.tvlp", "R2.tvlp"))
        session.enable_single_letter_shortcuts(program_path)
        session.save_blank_project(program_path, r0)
        xh.add_page_controls(r0, r1, repeater())

        program = session.start(program_path, [r1])
        window = program.find_window("^R1$")
        xh.settled_screenshot(window, what="the page to paint the repeater")
        shown = xh.program_windows()
        x, y = on_window(40 + 100, 40 + 70)
        xh.double_click(window, x, y)
        prompt = xh.wait_until(lambda: xh.program_windows() - shown, what="the repeater editing prompt")
        xh._xdotool("key", "Return")
        xh.wait_until(lambda: not (xh.program_windows() & prompt), what="the prompt to close")
        xh._xdotool("mousemove", "--window", str(window), "--sync", str(x), str(y))
        editing = xh.settled_screenshot(window, what="the item to open for editing")
        program.send_keys(window, "b")
        if shots is not None:
            added = xh.wait_point_change(window, editing, (x, y), what="the items to paint their new buttons")
            shots.mkdir(parents=True, exist_ok=True)
            added.save(shots / "repeater_editing.png")
        before = r1.read_bytes()
        program.send_keys(window, "Escape", "Escape", "ctrl+s")
        xh.wait_until(lambda: r1.read_bytes() != before, what="the save of R1.tvlp")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing R1.tvlp did not end with 0")
        check(items_of(r1), "after the edit")

        program = session.start(program_path, [r1])
        window = program.find_window("^R1$")
        program.save_as(window, r2, keys=("ctrl+shift+s",))
        program.wait_title(window, "R2")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing R2.tvlp did not end with 0")
        check(items_of(r2), "after reopening")


if __name__ == "__main__":
    xh.main(body)
