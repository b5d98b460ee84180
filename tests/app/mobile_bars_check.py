"""Phone bars docked by the real program on a private X server.

Usage: mobile_bars_check.py PROGRAM [SCREENSHOT_FOLDER]

A new project is saved as M0.tvlp and turned into a 375 x 667 phone project
(M1.tvlp). The program opens M1.tvlp; an iOS status bar, a navigation bar and
an action bar are added through the component search ("/", the kind's name,
Enter), and the project is saved as M.tvlp. Read back with zipfile, the page
holds the status and action bars at the top, 375 wide, and the navigation bar
at the bottom, 375 wide.
"""

import re
import sys
import xml.etree.ElementTree as ET
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

PAGE_W, PAGE_H = 375, 667
KINDS = (("iOS Status Bar", "StatusBar(IOS)"), ("Navigation Bar", "NavigationBar"), ("Action Bar", "Top ActionBar"))


def as_phone(source, target):
    """Copies the project with its platform and page size set to a 375 x 667 phone."""
    entries = xh.read_project(source)
    page = xh.page_entry(entries)
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as new:
        for info in old.infolist():
            data = old.read(info.filename)
            if info.filename in ("Main.tvlk", page):
                text = data.decode("utf-8-sig")
                text = re.sub(r'platform="[^"]*"', 'platform="MtMobile"', text)
                text = re.sub(r'pageSize="[^"]*"', f'pageSize="({PAGE_W},{PAGE_H})"', text)
                for name, value in (("defaultW", PAGE_W), ("defaultH", PAGE_H), ("measureW", PAGE_W),
                                    ("measureH", PAGE_H)):
                    text = re.sub(rf'{name}="[^"]*"', f'{name}="{value}"', text)
                data = b"\xef\xbb\xbf" + text.encode("utf-8")
            new.writestr(info, data)


def add_by_search(program, window, name):
    """Opens the component search with "/", types the name and, once the result
    list shows, takes its first row with Enter."""
    # The search keeps the focus after a choice: a click beside the page hands it back to the page.
    program.click(window, 840, 400)
    before = xh.program_windows()
    program.send_keys(window, "slash")
    program.type_text(window, name)
    popup = xh.wait_until(lambda: xh.program_windows() - before, what=f"the search results for {name!r}")
    # Focusing the main window again would close the result list: the key goes where the focus is.
    xh._xdotool("key", "Return")
    xh.wait_until(lambda: not (xh.program_windows() & popup), what=f"the search results for {name!r} to close")


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    shots = Path(args[1]) if len(args) == 2 else None
    with xh.Session() as session:
        m0, m1, m = (session.root / name for name in ("M0.tvlp", "M1.tvlp", "M.tvlp"))
        session.save_blank_project(program_path, m0)
        as_phone(m0, m1)
        program = session.start(program_path, [m1])
        window = program.find_window("^M1$")
        for name, _ in KINDS:
            add_by_search(program, window, name)
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            xh.screenshot(window).save(shots / "mobile_bars_page.png")
        program.save_as(window, m, keys=("ctrl+shift+s",))
        program.wait_title(window, "M")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing M1.tvlp did not end with 0")

        entries = xh.read_project(m)
        content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
        controls = content.find("controls").findall("control")
        by_type = {c.get("controlTypeID"): c for c in controls}
        for _, kind in KINDS:
            xh.expect(kind in by_type, f"no {kind} on the page: {[c.get('controlTypeID') for c in controls]}")
        place = {kind: tuple(int(by_type[kind].get(k)) for k in ("x", "y", "w", "h")) for _, kind in KINDS}
        xh.expect(place["StatusBar(IOS)"] == (0, 0, PAGE_W, 20), f"status bar at {place['StatusBar(IOS)']}")
        xh.expect(place["Top ActionBar"] == (0, 0, PAGE_W, 48), f"action bar at {place['Top ActionBar']}")
        x, y, w, h = place["NavigationBar"]
        xh.expect((x, w) == (0, PAGE_W) and y + h == PAGE_H and h > 0, f"navigation bar at {place['NavigationBar']}")


if __name__ == "__main__":
    xh.main(body)
