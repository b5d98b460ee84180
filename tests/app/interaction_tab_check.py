"""An interaction added from the side panel's interaction tab by the real
program on a private X server.

Usage: interaction_tab_check.py PROGRAM [SCREENSHOT_FOLDER]

A new project is saved as I0.tvlp; its page then gets a Button and a Shape
and is written as I1.tvlp, which the program saves as I.tvlp. I.tvlp is
opened, the Button clicked, the interaction tab opened, "Add target" pressed,
the Shape double-clicked in the list that pops up and the dialog accepted with
"Move"; Ctrl+S saves. The Button then holds a click interaction aiming at the
Shape with "Move", its six common parameters first. 250 typed into the
frame's X box is saved as the real "ByX" (varType 4), the archive passes
`unzip -t`, and two undo steps saved again leave the Button with no command.
"""

import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

CONTROLS = ('<control controlID="b" controlTypeID="Button" x="40" y="40" w="120" h="40" zOrder="0">'
            '<caption>Go</caption></control>'
            '<control controlID="s" controlTypeID="Shape" x="240" y="160" w="120" h="80" zOrder="1"/>')
COMMON = ["AniInterpolation", "AniDuration", "AniAutoReverse", "AniLoop", "AniInterpolationTypeOut", "Delay"]


def commands_of(path):
    """(event type, target, command name, [(param, value, varType)]) of the Button's commands."""
    entries = xh.read_project(path)
    content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
    found = []
    for control in content.iter("control"):
        if control.get("controlID") != "b":
            continue
        for event in control.iter("event"):
            for target in event.iter("target"):
                for command in target.iter("command"):
                    params = [(p.get("name"), p.get("value"), p.get("varType")) for p in command.iter("param")]
                    found.append((event.get("eventType"), target.get("targetID"), command.get("name"), params))
    return found


# In a window of the program's own start size.
ON_BUTTON = (480, 200)
INTERACTION_TAB = (1187, 150)
ADD_TARGET = (1098, 265)
# In the pop-up list: the row after the header and the Button's own row.
SHAPE_ROW = (40, 57)
# In the trigger-and-command dialog, which without a compositor has no shadow
# margin around its panel; its OK button from the bottom right corner.
MOVE_COMMAND = (318, 110)
OK_FROM_CORNER = (62, 33)
# The Move frame's X box once the side panel is scrolled down, a blank of the page.
MOVE_X = (995, 309)
ON_PAGE = (600, 600)
OVER_PANEL = (1168, 330)


def new_window(before, what):
    return xh.wait_until(lambda: next(iter(xh.program_windows() - before), None), what=what)


def saved_after(program, window, path, before):
    # The keys go to the canvas, the Button staying selected.
    program.click(window, *ON_BUTTON)
    program.send_keys(window, "ctrl+s")
    xh.wait_until(lambda: path.read_bytes() != before, what=f"the save of {path.name}")
    return path.read_bytes()


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    shots = Path(args[1]) if len(args) == 2 else None
    with xh.Session() as session:
        i0, i1, i = (session.root / name for name in ("I0.tvlp", "I1.tvlp", "I.tvlp"))
        session.save_blank_project(program_path, i0)
        xh.add_page_controls(i0, i1, CONTROLS)
        xh.save_in_own_form(session, program_path, i1, i)

        program = session.start(program_path, [i])
        window = program.find_window("^I$")
        shown = xh.settled_screenshot(window, what="the page to paint")
        program.click(window, *ON_BUTTON)
        selected = xh.wait_screen_change(window, shown, what="the Button to be selected")
        program.click(window, *INTERACTION_TAB)
        xh.wait_screen_change(window, selected, what="the interaction tab to open")
        before = xh.program_windows()
        program.click(window, *ADD_TARGET)
        popup = new_window(before, "the target list to pop up")
        xh.settled_screenshot(popup, what="the target list to paint")
        before = xh.program_windows()
        xh._xdotool("mousemove", "--window", str(popup), "--sync", *map(str, SHAPE_ROW))
        xh._xdotool("click", "--repeat", "2", "--delay", "80", "1")
        dialog = new_window(before, "the trigger-and-command dialog")
        painted = xh.settled_screenshot(dialog, what="the dialog to paint")
        program.click(dialog, *MOVE_COMMAND)
        program.click(dialog, painted.width - OK_FROM_CORNER[0], painted.height - OK_FROM_CORNER[1])
        xh.wait_until(lambda: dialog not in xh.visible_windows(), what="the dialog to close")
        framed = xh.settled_screenshot(window, what="the Move frame to show")
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            framed.save(shots / "interaction_tab_move.png")
        saved = saved_after(program, window, i, i.read_bytes())

        found = commands_of(i)
        xh.expect(len(found) == 1, f"the Button holds {found}")
        event, target, name, params = found[0]
        xh.expect((event, target, name) == ("atClick", "s", "Move"), f"the Button's command is {found[0]}")
        names = [p[0] for p in params]
        xh.expect(names[:6] == COMMON, f"the command's parameters begin {names[:6]}")

        # 250 typed into the frame's X box is one more edit, saved as a real.
        program.click(window, *INTERACTION_TAB)
        xh._xdotool("mousemove", "--window", str(window), "--sync", *map(str, OVER_PANEL))
        xh._xdotool("click", "--repeat", "10", "--delay", "30", "5")
        scrolled = xh.settled_screenshot(window, what="the side panel to scroll")
        if shots is not None:
            scrolled.save(shots / "interaction_tab_frame.png")
        program.click(window, *MOVE_X)
        program.send_keys(window, "ctrl+a")
        program.type_text(window, "250")
        program.send_keys(window, "Return")
        saved = saved_after(program, window, i, saved)
        params = {p[0]: (p[1], p[2]) for p in commands_of(i)[0][3]}
        xh.expect(params.get("ByX") == ("250", "4"), f"ByX is stored as {params.get('ByX')}")
        xh.zip_test(i)

        # Two undo steps on the canvas: the edit, then the interaction.
        program.click(window, *ON_PAGE)
        program.send_keys(window, "ctrl+z")
        program.send_keys(window, "ctrl+z")
        saved_after(program, window, i, saved)
        xh.expect(commands_of(i) == [], f"after two undo steps the Button holds {commands_of(i)}")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing I.tvlp did not end with 0")


if __name__ == "__main__":
    xh.main(body)
