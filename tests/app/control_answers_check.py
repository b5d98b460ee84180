"""Controls that answer as they should, in the real program on a private X
server.

Usage: control_answers_check.py PROGRAM [SCREENSHOT_FOLDER]

C1.tvlp is a new project whose one page carries a name of 300 "W" and holds a
Button and a Shape; the program saves it as C.tvlp and opens that:
- the Shape clicked, the side panel's B pressed and an arrow key: its weight box
  (controls_bold.png) and the page tree, where the long name is cut and the
  orange modified marker stays in sight (controls_tree.png); saved, the Shape
  is bold in the bold weight style;
- the Button clicked, the interaction tab opened, "Add target", the Shape
  double-clicked: the trigger-and-command dialog (controls_dialog.png); a
  click on the third cell of its first row and OK add that cell's command,
  the third of the Shape's commands, so the grid has three columns; the
  animation section of the command's frame, its captions under their fields,
  is photographed (controls_frame.png).
"""

import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

CONTROLS = ('<control controlID="b" controlTypeID="Button" x="40" y="40" w="120" h="40" zOrder="0">'
            '<caption>Go</caption></control>'
            '<control controlID="s" controlTypeID="Shape" x="240" y="160" w="120" h="80" zOrder="1">'
            '<text>Bold</text></control>')
LONG_NAME = "W" * 300
# The Shape's commands in the dialog's order; the third one lies in the third column.
THIRD_COMMAND = "Scale"

# In a window of the program's own start size.
ON_BUTTON = (480, 200)
ON_SHAPE = (640, 320)
# The B of the side panel's font style row; at this size the style library
# panel leaves its height to the component's rows.
BOLD_BUTTON = (915, 235)
INTERACTION_TAB = (1187, 150)
ADD_TARGET = (1098, 265)
# In the pop-up list: the row after the header and the Button's own row.
SHAPE_ROW = (40, 57)
# In the trigger-and-command dialog, which without a compositor has no shadow
# margin around its panel: the third cell of the first row, and OK from the
# bottom right corner.
THIRD_CELL = (402, 110)
OK_FROM_CORNER = (62, 33)
ORANGE = (0xFF, 0x8A, 0x00)
OVER_PANEL = (1168, 330)


def rename_page(text):
    found = re.search(r'<page [^>]*name="[^"]*"', text)
    xh.expect(found is not None, f"the index lists no page: {text[:400]}")
    renamed = re.sub(r'name="[^"]*"', f'name="{LONG_NAME}"', found.group(0))
    return text[:found.start()] + renamed + text[found.end():]


def controls_of(path):
    entries = xh.read_project(path)
    content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
    return {c.get("controlID"): c for c in content.iter("control")}


def commands_of(path):
    found = []
    for event in controls_of(path)["b"].iter("event"):
        for target in event.iter("target"):
            found += [(target.get("targetID"), c.get("name")) for c in target.iter("command")]
    return found


def new_window(before, what):
    return xh.wait_until(lambda: next(iter(xh.program_windows() - before), None), what=what)


def body(args):
    program_path, keep = xh.program_and_shots(args, __doc__)

    with xh.Session() as session:
        c0, c1, c = (session.root / name for name in ("C0.tvlp", "C1.tvlp", "C.tvlp"))
        session.save_blank_project(program_path, c0)
        xh.add_page_controls(c0, c1, CONTROLS, edit_index=rename_page)
        xh.save_in_own_form(session, program_path, c1, c)

        regular = controls_of(c)["s"].find(".//font")
        regular = regular.get("weightStyle") if regular is not None else None
        program = session.start(program_path, [c])
        window = program.find_window("^C$")
        shown = xh.settled_screenshot(window, what="the page to paint")
        program.click(window, *ON_SHAPE)
        selected = xh.wait_screen_change(window, shown, what="the Shape to be selected")
        program.click(window, *BOLD_BUTTON)
        bold = xh.wait_screen_change(window, selected, what="the Shape's text to turn bold")
        keep(bold, "controls_bold.png")
        program.click(window, *ON_SHAPE)
        program.send_keys(window, "Right")
        moved = xh.wait_screen_change(window, bold, what="the Shape to move")
        marker = xh.find_colour(window, ORANGE, step=1, least=4)
        keep(moved, "controls_tree.png")
        xh.expect(marker is not None and marker[0] < 300,
                  f"the modified marker of the long-named page shows in the tree (found at {marker})")

        before = c.read_bytes()
        program.send_keys(window, "ctrl+s")
        xh.wait_until(lambda: c.read_bytes() != before, what="the save of C.tvlp")
        font = controls_of(c)["s"].find(".//font")
        xh.expect(font is not None and font.get("isBold") == "True", f"the Shape's font is {font.attrib if font is not None else None}")
        style = font.get("weightStyle")
        xh.expect(style and style != regular, f"the Shape is saved in the weight style '{style}', before '{regular}'")

        program.click(window, *ON_BUTTON)
        program.click(window, *INTERACTION_TAB)
        tab = xh.settled_screenshot(window, what="the interaction tab to open")
        before_windows = xh.program_windows()
        program.click(window, *ADD_TARGET)
        popup = new_window(before_windows, "the target list to pop up")
        xh.settled_screenshot(popup, what="the target list to paint")
        before_windows = xh.program_windows()
        xh.double_click(popup, *SHAPE_ROW)
        dialog = new_window(before_windows, "the trigger-and-command dialog")
        painted = xh.settled_screenshot(dialog, what="the dialog to paint")
        keep(painted, "controls_dialog.png")
        program.click(dialog, *THIRD_CELL)
        program.click(dialog, painted.width - OK_FROM_CORNER[0], painted.height - OK_FROM_CORNER[1])
        xh.wait_until(lambda: dialog not in xh.visible_windows(), what="the dialog to close")
        framed = xh.wait_screen_change(window, tab, what="the command's frame to show")
        # The frame stands below the lists: the side panel scrolled down.
        xh._xdotool("mousemove", "--window", str(window), "--sync", *map(str, OVER_PANEL))
        xh._xdotool("click", "--repeat", "10", "--delay", "30", "5")
        keep(xh.wait_screen_change(window, framed, what="the side panel to scroll"), "controls_frame.png")

        before = c.read_bytes()
        program.click(window, *ON_BUTTON)
        program.send_keys(window, "ctrl+s")
        xh.wait_until(lambda: c.read_bytes() != before, what="the second save of C.tvlp")
        found = commands_of(c)
        xh.expect(found == [("s", THIRD_COMMAND)], f"the third cell of the first row added {found}")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing C.tvlp did not end with 0")


if __name__ == "__main__":
    xh.main(body)
