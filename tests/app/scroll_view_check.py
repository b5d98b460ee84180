"""A scroll view edited in the real window, driven from outside on a private X server.

Usage: scroll_view_check.py PROGRAM [SCREENSHOT_FOLDER]

A new project is saved as S0.tvlp; its page then gets one scroll view covering
the page area (content panel and border layer as the program makes them) and
is written as S1.tvlp, which the program saves as S.tvlp. With the single-letter shortcuts on, S.tvlp is opened,
the scroll view double-clicked, "b" pressed over it, Escape pressed twice and
the project saved with Ctrl+S. The saved scroll view's content panel then holds
one more Button, its border layer is still its last child, and every other
value of the project is as it was.
"""

import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

# Over the page, in a window of the program's own start size.
OVER_PAGE = (600, 250)

SCROLL_VIEW = """<control controlID="SV1" controlTypeID="ScrollView" x="0" y="0" w="{w}" h="{h}" zOrder="0">\
<groupChildrenDescriptors>\
<control controlID="SV1C" controlTypeID="ScrollViewContentPanel" x="0" y="0" w="{w}" h="{h}" zOrder="0">\
<alias>contentPanel</alias></control>\
<control controlID="SV1B" controlTypeID="Border" x="0" y="0" w="{w}" h="{h}" zOrder="1">\
<borderColor>4284900966</borderColor><borderVisible>True</borderVisible>\
<alias>borderLayer</alias></control>\
</groupChildrenDescriptors></control>"""


def with_scroll_view(source, target):
    """Copies the project, putting one scroll view over the whole page."""
    entries = xh.read_project(source)
    content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
    w = content.get("measureW") or content.get("defaultW")
    h = content.get("measureH") or content.get("defaultH")
    xh.expect(w and h, "the page has no size")
    xh.add_page_controls(source, target, SCROLL_VIEW.format(w=w, h=h))


def controls_of(path):
    entries = xh.read_project(path)
    content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
    controls = content.find("controls")
    xh.expect(controls is not None, f"the page of {path.name} has no controls")
    return entries, controls


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    shots = Path(args[1]) if len(args) == 2 else None
    with xh.Session() as session:
        s0, s1, s = (session.root / name for name in ("S0.tvlp", "S1.tvlp", "S.tvlp"))
        session.enable_single_letter_shortcuts(program_path)

        session.save_blank_project(program_path, s0)
        with_scroll_view(s0, s1)
        xh.save_in_own_form(session, program_path, s1, s)
        before_entries, before = controls_of(s)

        program = session.start(program_path, [s])
        window = program.find_window("^S$")
        shown = xh.settled_screenshot(window, what="the page to paint the scroll view")
        x, y = OVER_PAGE
        xh.double_click(window, x, y)
        xh._xdotool("mousemove", "--window", str(window), "--sync", str(x), str(y))
        opened = xh.wait_screen_change(window, shown, what="the scroll view's panel to open")
        program.send_keys(window, "b")
        added = xh.wait_point_change(window, opened, (x, y), what="the page to paint the new button")
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            added.save(shots / "scroll_view_editing.png")
        saved_once = s.read_bytes()
        program.send_keys(window, "Escape", "Escape", "ctrl+s")
        xh.wait_until(lambda: s.read_bytes() != saved_once, what="the save of S.tvlp")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing S.tvlp did not end with 0")

        after_entries, after = controls_of(s)
        views = after.findall("control")
        xh.expect([c.get("controlTypeID") for c in views] == ["ScrollView"],
                  f"the page holds {[c.get('controlTypeID') for c in views]}")
        parts = views[0].find("groupChildrenDescriptors").findall("control")
        xh.expect([p.get("controlTypeID") for p in parts] == ["ScrollViewContentPanel", "Border"],
                  f"the scroll view's children are {[p.get('controlTypeID') for p in parts]}")
        inside = parts[0].find("groupChildrenDescriptors")
        added = [] if inside is None else inside.findall("control")
        xh.expect([c.get("controlTypeID") for c in added] == ["Button"],
                  f"the content panel holds {[c.get('controlTypeID') for c in added]}")
        # Nothing else changed: the page without the new button (and the count
        # of controls the page keeps) is as before.
        for page in (before, after):
            page.attrib.pop("controlCount", None)
            for part in page.iter("control"):
                if part.get("controlTypeID") == "ScrollViewContentPanel":
                    for group in part.findall("groupChildrenDescriptors"):
                        part.remove(group)
                    part[-1].tail = part.text
        xh.expect(ET.tostring(after) == ET.tostring(before),
                  f"the page changed:\n{ET.tostring(before)}\n{ET.tostring(after)}")
        for name in before_entries:
            if name.startswith("TVLB/") or name == "Main.tvlk":
                continue
            xh.expect(after_entries.get(name) == before_entries[name], f"{name} changed")


if __name__ == "__main__":
    xh.main(body)
