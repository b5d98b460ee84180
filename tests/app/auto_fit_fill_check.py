"""Data fill from the toolbar, seen from outside on a private X server.

Usage: auto_fit_fill_check.py PROGRAM [SCREENSHOT_FOLDER]

A project whose page holds three Labels opens; a click on the page and Ctrl+A
select them, the toolbar's "Data fill" button opens the panel, its names row
opens the names pop-out and Space presses its focused "both" button. Saved
as F.tvlp, the three Labels hold three different texts, none of them the old
one; Ctrl+Z and Ctrl+S then save the old texts again.
"""

import sys
import time
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

OLD_TEXTS = ("Alpha", "Beta", "Gamma")
# Over an empty part of the page, in a window of the program's own start size.
OVER_PAGE = (840, 400)
# The toolbar's "Data fill" button; the panel opens 6 below it, its title bar
# (filled 0x505050) at the top, the names row first under the tab bar.
AUTO_FIT_BUTTON = (569, 25)
ON_TITLE_BAR = (700, 64)
TITLE_BAR = (0x50, 0x50, 0x50)
NAMES_ROW = (640, 134)
# On the first Label's text, left of the panel.
FIRST_LABEL_TEXT = (445, 210)


def label_controls():
    return "".join(
        f'<control controlID="00000000-0000-4000-8000-00000000000{i}" controlTypeID="Label" '
        f'x="{40 + 150 * i}" y="60" w="120" h="30" zOrder="{i}"><text>{text}</text></control>'
        for i, text in enumerate(OLD_TEXTS))


def label_texts(path):
    """The texts of the page's Labels in stacking order; None while the file is being written."""
    try:
        entries = xh.read_project(path)
        content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
    except Exception:  # noqa: BLE001 - the file is being replaced
        return None
    labels = [c for c in content.iter("control") if c.get("controlTypeID") == "Label"]
    labels.sort(key=lambda c: int(c.get("zOrder") or 0))
    return [c.findtext("text") for c in labels]


def press_until(program, window, keys, condition, what, resend=10.0):
    """Presses keys until condition() holds, again every resend seconds."""
    deadline = time.monotonic() + xh.TIMEOUT
    while True:
        program.send_keys(window, keys)
        try:
            return xh.wait_until(condition, timeout=max(1.0, min(resend, deadline - time.monotonic())), what=what)
        except xh.CheckFailed:
            if time.monotonic() >= deadline or not program.running():
                raise


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    shots = Path(args[1]) if len(args) == 2 else None
    with xh.Session() as session:
        blank, filled, saved = (session.root / name for name in ("F0.tvlp", "F1.tvlp", "F.tvlp"))
        # The first run also unpacks the sample content into the data folder.
        session.save_blank_project(program_path, blank)
        xh.add_page_controls(blank, filled, label_controls())
        program = session.start(program_path, [filled])
        window = program.find_window("^F1$")

        program.click(window, *OVER_PAGE)
        program.send_keys(window, "ctrl+a")
        xh.settled_screenshot(window, what="the three Labels to show selected")
        program.click(window, *AUTO_FIT_BUTTON)
        xh.wait_until(lambda: xh.screenshot(window).pixel(*ON_TITLE_BAR) == TITLE_BAR, what="the data fill panel")
        shown = xh.settled_screenshot(window, what="the data fill panel to paint")
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            shown.save(shots / "auto_fit_panel.png")
        program.click(window, *NAMES_ROW)
        opened = xh.wait_screen_change(window, shown, what="the names pop-out")
        if shots is not None:
            opened.save(shots / "auto_fit_names.png")
        program.send_keys(window, "space")
        filled_shot = xh.wait_screen_change(window, opened, what="the Labels to take the names")
        if shots is not None:
            filled_shot.save(shots / "auto_fit_filled.png")

        program.save_as(window, saved, keys=("ctrl+shift+s",))
        program.wait_title(window, "F")
        texts = label_texts(saved)
        xh.expect(texts is not None and len(texts) == 3, f"F.tvlp holds the Labels {texts}")
        xh.expect(len(set(texts)) == 3, f"the filled texts {texts} are not three different ones")
        xh.expect(not set(texts) & set(OLD_TEXTS), f"the filled texts {texts} keep an old one")

        program.click(window, *OVER_PAGE)
        saved_once = saved.read_bytes()
        filled_shot = xh.screenshot(window)
        # Keys that come while the save is still being finished are not taken:
        # each is pressed again until what it does shows. A second undo finds
        # nothing more to undo; a second save writes the same.
        press_until(program, window, "ctrl+z",
                    lambda: xh.point_changed(filled_shot, xh.screenshot(window), FIRST_LABEL_TEXT, reach=10),
                    what="the first Label to show its old text")
        press_until(program, window, "ctrl+s",
                    lambda: saved.read_bytes() != saved_once and label_texts(saved) is not None,
                    what="the save after the undo")
        texts = label_texts(saved)
        xh.expect(texts == list(OLD_TEXTS), f"after the undo F.tvlp holds {texts}")
        program.close_window(window)
        code = program.wait_exit()
        xh.expect(code == 0, f"closing the window ended the program with {code}")


if __name__ == "__main__":
    xh.main(body)
