"""What the main window shows a person, on a private X server.

Usage: window_look_check.py PROGRAM OUTPUT_FOLDER

A project with one Button is made and opened again from the command line. The
window is photographed three times into OUTPUT_FOLDER: as it opens
(window-main.png), with another section of the component drawer opened by a
click on its header (window-drawer.png) and with the Button selected by a click
(window-selected.png). Pixel probes then check that no drawer header is a dark
bar and that every button of the status bar and the toolbars shows a picture.
"""

import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

# Over the page, in a window of the program's own start size.
OVER_PAGE = (600, 200)
# The layout's fixed sizes: the toolbar on top, the status bar under the page,
# the left panel and its splitter, the right panel and its splitter.
TOOLBAR_H = 50
STATUS_H = 26
LEFT_W = 284
RIGHT_W = 304
STATUS_BUTTON = 26
SCALE_W = 70
STATUS_BUTTONS = ("Btn_ShowEditGroupBackground", "Btn_ShowComLinksFlag", "SBtn_PropPanel", "Btn_Setting")
HEADER_LINE = (0xB9, 0xB9, 0xB9)


def move_mouse(window, x, y):
    result = subprocess.run(["xdotool", "mousemove", "--window", str(window), "--sync", str(x), str(y)],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=xh.TIMEOUT)
    xh.expect(result.returncode == 0, f"xdotool mousemove failed: {result.stdout}")


def dark(rgb, limit=0x50):
    return max(rgb) < limit


def header_tops(shot):
    """The y of each drawer header's top line in the left panel: rows whose
    middle stretch is the header border colour."""
    tops = []
    for y in range(TOOLBAR_H, shot.height - 1):
        if all(shot.pixel(x, y) == HEADER_LINE for x in range(40, 240, 10)):
            if not tops or y - tops[-1] > 5:
                tops.append(y)
    return tops


def ink(shot, left, top, width, height, background):
    """How many pixels of the rectangle differ clearly from the background."""
    count = 0
    for y in range(top, top + height):
        for x in range(left, left + width):
            r, g, b = shot.pixel(x, y)
            if abs(r - background[0]) + abs(g - background[1]) + abs(b - background[2]) > 90:
                count += 1
    return count


def ink_groups(shot, left, top, width, height, background):
    """The x ranges of the pictures in the rectangle: runs of columns holding
    pixels that differ clearly from the background, apart by 6 columns or more."""
    groups = []
    for x in range(left, left + width):
        if ink(shot, x, top, 1, height, background) == 0:
            continue
        if groups and x - groups[-1][1] < 6:
            groups[-1][1] = x
        else:
            groups.append([x, x])
    return groups


def status_bar_right(shot):
    """The x just past the status bar's right end (the right panel and its
    splitter follow) and the bar's fill colour."""
    y = shot.height - STATUS_H // 2
    return shot.width - RIGHT_W, shot.pixel(LEFT_W + 20, y)


def check_headers(shot, name):
    tops = header_tops(shot)
    xh.expect(len(tops) >= 7, f"{name}: found {len(tops)} drawer headers, not the seven categories")
    for top in tops:
        # Right of the title text the bar shows its own fill.
        band = [shot.pixel(x, y) for y in range(top + 4, top + 21, 4) for x in range(170, 260, 6)]
        share = sum(dark(p) for p in band) / len(band)
        xh.expect(share < 0.1, f"{name}: the drawer header at y={top} is a dark bar ({share:.0%} dark)")
    return tops


def check_buttons(shot, name):
    # The status bar's buttons stand right of the page, left of the zoom box.
    right, fill = status_bar_right(shot)
    top = shot.height - STATUS_H
    x = right - SCALE_W
    for button in STATUS_BUTTONS:
        x -= STATUS_BUTTON
        pixels = ink(shot, x + 3, top + 3, STATUS_BUTTON - 6, STATUS_H - 6, fill)
        xh.expect(pixels >= 8, f"{name}: {button} at x={x} shows no picture ({pixels} pixels)")
    # The main menu button opens the left toolbar; the layout and full-screen
    # buttons close the centre toolbar on its right.
    bar = shot.pixel(shot.width // 2, 4)
    pixels = ink(shot, 4, 11, 28, 28, bar)
    xh.expect(pixels >= 8, f"{name}: Btn_Tavlo shows no picture ({pixels} pixels)")
    pictures = ink_groups(shot, shot.width - 200, 5, 200, TOOLBAR_H - 10, bar)
    # A phone project adds the QR button of the phone preview; the avatar and
    # help stand at the far right.
    xh.expect(len(pictures) == 5,
              f"{name}: the toolbar's right end shows {len(pictures)} pictures at {pictures}, not those of "
              "Btn_LayExpand, Btn_FullScreen, Btn_QRCode, the avatar and Btn_Help")
    # Every command button of the centre toolbar shows its picture.
    centre = ink_groups(shot, 300, 5, 440, TOOLBAR_H - 10, bar)
    xh.expect(len(centre) >= 11, f"{name}: the centre toolbar shows {len(centre)} pictures at {centre}")


def body(args):
    xh.expect(len(args) == 2, __doc__)
    program_path = Path(args[0])
    output = Path(args[1])
    output.mkdir(parents=True, exist_ok=True)
    with xh.Session() as session:
        project = session.root / "L.tvlp"
        session.enable_single_letter_shortcuts(program_path)

        maker = session.start(program_path)
        window = maker.find_window("^Tavlo$")
        maker.new_project(window)
        move_mouse(window, *OVER_PAGE)
        maker.send_keys(window, "b")
        maker.save_as(window, project)
        maker.wait_title(window, "L")
        maker.close_window(window)
        xh.expect(maker.wait_exit() == 0, "closing the project's first window failed")

        program = session.start(program_path, [project])
        window = program.find_window("^L$")
        move_mouse(window, 1, 1)
        shots = {}
        shots["main"] = xh.settled_screenshot(window)
        shots["main"].save(output / "window-main.png")
        tops = check_headers(shots["main"], "window-main")

        # Another section of the drawer opens with a click on its header.
        program.click(window, 120, tops[2] + 12)
        move_mouse(window, 1, 1)
        shots["drawer"] = xh.settled_screenshot(window)
        shots["drawer"].save(output / "window-drawer.png")
        check_headers(shots["drawer"], "window-drawer")

        program.click(window, *OVER_PAGE)
        move_mouse(window, 1, 1)
        shots["selected"] = xh.settled_screenshot(window)
        shots["selected"].save(output / "window-selected.png")
        for name, shot in shots.items():
            check_buttons(shot, f"window-{name}")
        xh.expect(shots["selected"].data != shots["drawer"].data, "selecting the Button changed nothing on screen")

        program.close_window(window)
        code = program.wait_exit()
        xh.expect(code == 0, f"closing the window ended the program with {code}")


if __name__ == "__main__":
    xh.main(body)
