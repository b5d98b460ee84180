"""A table placed, typed into, given a row and undone by the real program on a
private X server.

Usage: table_check.py PROGRAM [SCREENSHOT_FOLDER]

A new project is saved as T0.tvlp and opened. "/", "Table", Return places a
table; a click on its first cell (a second one when the first only selected
the table) enters cell mode; "Q1", Tab, "Q2", Ctrl+Return fill two cells; a
right click on the header of row 2 opens the row menu, where "Insert row
below" is taken by keys; Ctrl+S saves. Read back with zipfile the table has 4
rows and both texts. Ctrl+Z twice and Ctrl+S give 3 rows without "Q2".
"""

import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

DIVIDER = (0xC5, 0xC5, 0xC5)


def the_table(path):
    entries = xh.read_project(path)
    content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
    tables = [c for c in content.iter("control") if c.get("controlTypeID") == "Table"]
    xh.expect(len(tables) == 1, f"{path.name} holds {len(tables)} tables")
    return tables[0]


def row_count(table):
    rows = table.find("rows")
    xh.expect(rows is not None, "the saved table has no rows element")
    return len(rows.findall("row"))


def saved_rows(path):
    """The row count of the saved table, or -1 while the file does not hold one yet."""
    try:
        entries = xh.read_project(path)
        content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
    except Exception:  # noqa: BLE001 - the file is being replaced
        return -1
    tables = [c for c in content.iter("control") if c.get("controlTypeID") == "Table"]
    return row_count(tables[0]) if len(tables) == 1 else -1


def texts(table):
    return [e.text or "" for e in table.iter() if e.text] + [v for e in table.iter() for v in e.attrib.values()]


def new_dividers(before, after):
    """The box of the divider-coloured pixels that the table brought to the
    canvas, or None. The side panel on the right shows swatches of the same
    grey once the table is selected: only the left part of the window counts."""
    xs, ys = [], []
    for y in range(0, after.height):
        for x in range(0, int(after.width * 0.7)):
            if after.pixel(x, y) == DIVIDER and before.pixel(x, y) != DIVIDER:
                xs.append(x)
                ys.append(y)
    if len(xs) <= 100:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    shots = Path(args[1]) if len(args) == 2 else None
    with xh.Session() as session:
        t0 = session.root / "T0.tvlp"
        session.save_blank_project(program_path, t0)
        program = session.start(program_path, [t0])
        window = program.find_window("^T0$")
        program.click(window, 840, 400)
        before = xh.settled_screenshot(window)
        xh.place_from_search(program, window, "Table")
        # Polled on settled pictures: a loaded machine may paint the placed table
        # late, and a half-painted one gives a wrong box.
        def placed_table():
            shot = xh.settled_screenshot(window)
            box = new_dividers(before, shot)
            return (box, shot) if box else None

        (left, top, _right, bottom), placed = xh.wait_until(placed_table, what="the placed table's dividers")
        # Three rows of 30: the dividers reach from the table's top to its bottom
        # (its right may lie beyond the canvas).
        zoom = (bottom - top + 1) / 90
        first = (left + int(90 * zoom), top + int(15 * zoom))
        # The header of row 2, left of the table: shown in cell mode only.
        row_2 = (left - int(28 * zoom), top + int(45 * zoom))
        program.click(window, *first)
        clicked = xh.wait_screen_change(window, placed, what="the table to take the click")
        if not xh.point_changed(placed, clicked, row_2):
            program.click(window, *first)
        cells = xh.wait_point_change(window, placed, row_2, what="the table's row headers (cell mode)")
        program.type_text(window, "Q1")
        program.send_keys(window, "Tab")
        program.type_text(window, "Q2")
        program.send_keys(window, "ctrl+Return")
        # Ctrl+Return takes the text and selects the cell below, in row 2.
        xh.wait_point_change(window, cells, row_2, what="the typed cells to be taken and row 2 selected")
        shown = xh.program_windows()
        program.click(window, *row_2, button=3)
        menu = xh.wait_until(lambda: xh.program_windows() - shown, what="the row menu")
        xh._xdotool("key", "Down", "Down", "Return")
        xh.wait_until(lambda: not (xh.program_windows() & menu), what="the row menu to close")
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            xh.screenshot(window).save(shots / "table_edited.png")
        program.send_keys(window, "ctrl+s")
        xh.wait_until(lambda: saved_rows(t0) == 4, what="4 rows in the saved table")
        table = the_table(t0)
        found = " ".join(texts(table))
        xh.expect("Q1" in found and "Q2" in found, f"the saved table lacks the texts: {found[:400]}")
        program.send_keys(window, "ctrl+z")
        program.send_keys(window, "ctrl+z")
        program.send_keys(window, "ctrl+s")
        xh.wait_until(lambda: saved_rows(t0) == 3, what="3 rows after two undos")
        found = " ".join(texts(the_table(t0)))
        xh.expect("Q1" in found and "Q2" not in found, f"after two undos: {found[:400]}")
        program.close_window(window)
        code = program.wait_exit()
        xh.expect(code == 0, f"closing T0.tvlp ended with {code}")


if __name__ == "__main__":
    xh.main(body)
