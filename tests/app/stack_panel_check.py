"""A stack panel filled in place by the real program on a private X server.

Usage: stack_panel_check.py PROGRAM [SCREENSHOT_FOLDER]

A new project is saved as K0.tvlp; its page then gets one stack panel of five
panels (scroll views as the program makes them) covering the page area and is
written as K1.tvlp, which the program saves as K.tvlp. With the single-letter
shortcuts on, K.tvlp is opened, the stack panel double-clicked, "a" pressed
over it, Escape pressed three times and the project saved with Ctrl+S. The
current (last) panel's content then holds one more Label and the other four
panels are as they were.
"""

import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

# Over the page, in a window of the program's own start size.
OVER_PAGE = (600, 250)
PANELS = 5

PANEL = """<control controlID="K{n}" controlTypeID="ScrollView" x="0" y="0" w="{w}" h="{h}" zOrder="{z}">\
<caption>Panel {c}</caption>\
<groupChildrenDescriptors>\
<control controlID="K{n}C" controlTypeID="ScrollViewContentPanel" x="0" y="0" w="{w}" h="{h}" zOrder="0">\
<alias>contentPanel</alias></control>\
<control controlID="K{n}B" controlTypeID="Border" x="0" y="0" w="{w}" h="{h}" zOrder="1">\
<borderColor>4284900966</borderColor><borderVisible>True</borderVisible>\
<alias>borderLayer</alias></control>\
</groupChildrenDescriptors></control>"""

STACK = """<control controlID="ST" controlTypeID="StackPanel" x="0" y="0" w="{w}" h="{h}" zOrder="0">\
<groupChildrenDescriptors>{panels}</groupChildrenDescriptors></control>"""


def with_stack_panel(source, target):
    """Copies the project, putting one stack panel over the whole page."""
    entries = xh.read_project(source)
    content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
    w = content.get("measureW") or content.get("defaultW")
    h = content.get("measureH") or content.get("defaultH")
    xh.expect(w and h, "the page has no size")
    panels = "".join(PANEL.format(n=i, z=i, c=i + 1, w=w, h=h) for i in range(PANELS))
    xh.add_page_controls(source, target, STACK.format(w=w, h=h, panels=panels))


def stack_of(path):
    entries = xh.read_project(path)
    content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
    controls = content.find("controls")
    xh.expect(controls is not None, f"the page of {path.name} has no controls")
    stacks = controls.findall("control")
    xh.expect([c.get("controlTypeID") for c in stacks] == ["StackPanel"],
              f"the page holds {[c.get('controlTypeID') for c in stacks]}")
    panels = stacks[0].find("groupChildrenDescriptors").findall("control")
    xh.expect([p.get("controlTypeID") for p in panels] == ["ScrollView"] * PANELS,
              f"the stack panel holds {[p.get('controlTypeID') for p in panels]}")
    return panels


def added_in(panel):
    """The controls inside the panel's content panel."""
    content = panel.find("groupChildrenDescriptors").findall("control")[0]
    xh.expect(content.get("controlTypeID") == "ScrollViewContentPanel",
              f"the panel's first part is {content.get('controlTypeID')}")
    inside = content.find("groupChildrenDescriptors")
    return [] if inside is None else inside.findall("control")


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    shots = Path(args[1]) if len(args) == 2 else None
    with xh.Session() as session:
        k0, k1, k = (session.root / name for name in ("K0.tvlp", "K1.tvlp", "K.tvlp"))
        session.enable_single_letter_shortcuts(program_path)

        session.save_blank_project(program_path, k0)
        with_stack_panel(k0, k1)
        xh.save_in_own_form(session, program_path, k1, k)
        before = stack_of(k)

        program = session.start(program_path, [k])
        window = program.find_window("^K$")
        shown = xh.settled_screenshot(window, what="the page to paint the stack panel")
        x, y = OVER_PAGE
        xh._xdotool("windowfocus", "--sync", str(window))
        xh._xdotool("mousemove", "--window", str(window), "--sync", str(x), str(y))
        xh._xdotool("click", "--repeat", "2", "--delay", "80", "1")
        opened = xh.wait_screen_change(window, shown, what="the stack panel's panel to open")
        program.send_keys(window, "a")
        labelled = xh.wait_screen_change(window, opened, what="the Label to appear")
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            labelled.save(shots / "stack_panel_label_added.png")
        saved_once = k.read_bytes()
        program.send_keys(window, "Escape", "Escape", "Escape", "ctrl+s")
        xh.wait_until(lambda: k.read_bytes() != saved_once, what="the save of K.tvlp")
        if shots is not None:
            xh.settled_screenshot(window, what="the left panel to paint").save(shots / "stack_panel_left.png")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing K.tvlp did not end with 0")

        after = stack_of(k)
        current = after[-1]
        labels = [c.get("controlTypeID") for c in added_in(current)]
        xh.expect(labels == ["Label"], f"the current panel's content holds {labels}")
        for i in range(PANELS - 1):
            xh.expect(ET.tostring(after[i]) == ET.tostring(before[i]),
                      f"panel {i + 1} changed:\n{ET.tostring(before[i])}\n{ET.tostring(after[i])}")


if __name__ == "__main__":
    xh.main(body)
