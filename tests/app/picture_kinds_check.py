"""Every library tile and every kind as the real program draws them, on a
private X server without a window manager or a compositor.

Usage: picture_kinds_check.py PROGRAM SOURCE_FOLDER OUTPUT_FOLDER

Writes contact sheets into OUTPUT_FOLDER for a person to look at:
- library-tiles.png: the component library's categories, each opened and
  scrolled through;
- kinds-phone.png and kinds-web.png: every kind the library offers on a long
  phone page and on a web page, at its catalogue size, as the program draws
  them (the page scrolled through);
- inserted-phone.png and inserted-web.png: the pop-up kinds, the keyboard, the
  status and tab bars and the tree added through the component search;
- dialog-without-compositor.png: the new-project dialog.
It then checks what a person would see go wrong: the status bar and the
keyboard added to a phone page are docked across the page, the tab bar is as
wide as the page, everything else stands on it, the pop-up markers keep their
46 x 46 size, and a dialog's corners are not black although nothing composites
the screen.
"""

import json
import re
import sys
import xml.etree.ElementTree as ET
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
import mobile_bars_check as bars  # noqa: E402
import window_look_check as look  # noqa: E402
import xvfb_harness as xh  # noqa: E402

PHONE_W = 375
WEB_W = 1100
# Kinds a search name adds, with the stored type identifier.
INSERTED = (("iOS Status Bar", "StatusBar(IOS)"), ("Tab Bar", "Tabs"), ("Keyboard", "Keyboard"),
            ("Popup Menu", "PopupMenu"), ("Alert Window", "AlertWindow"), ("Tree", "Tree"))
# The pop-up menu and the alert window are offered on phones and tablets only.
WEB_INSERTED = (("iOS Status Bar", "StatusBar(IOS)"), ("Keyboard", "Keyboard"), ("Popup Panel", "PopupPanel"),
                ("Tree", "Tree"))
# Kinds that fill the width of a phone page when added to it.
PAGE_WIDE = ("StatusBar(IOS)", "Keyboard")
# The tab bar takes the page's width too but is not docked: it stands at the
# library's insert point like any kind, and so reaches past the page's right edge.
UNDOCKED_WIDE = ("Tabs",)
POPUPS = ("PopupMenu", "AlertWindow", "PopupPanel")
MARKER = 46
GAP = 24
# Zoom steps out before a page is photographed, and wheel steps between two
# pictures of it (one step moves 60 page pixels): about a view's height.
ZOOM_OUT_STEPS = 3
WHEEL_STEPS = 30


def catalogue(source):
    """The catalogue's kinds offered on a platform section ("mobile", "web"):
    (identifier, width, height) at the catalogue's size for it."""
    text = (source / "resources" / "components" / "comsModel.json").read_text(encoding="utf-8-sig")
    models = json.loads(re.sub(r",\s*([}\]])", r"\1", text))["comModels"]
    section_platform = {"mobile": "MtMobile", "web": "MtWeb"}

    def size(model, section, key):
        inner = model.get(section) or {}
        return int(inner.get(key) or model.get(key) or 0)

    kinds = {}
    for section, platform in section_platform.items():
        rows = []
        for model in models:
            owner = (model.get("classify") or {}).get("owner", "")
            owners = {p.get("owner") for p in model.get("platform", [])}
            if not owner.startswith("Mc") or owner in ("McRapid", "McWord"):
                continue
            if "all" not in owners and platform not in owners:
                continue
            w = size(model, section, "measureWidth") or 120
            h = size(model, section, "measureHeight") or 40
            rows.append((model["ID"], w, h))
        kinds[section] = rows
    return kinds


def shelf(kinds, width, top=GAP):
    """Places the kinds left to right in rows no wider than width; returns the
    controls' XML and the page height."""
    x, y, row_h = GAP, top, 0
    controls = []
    for i, (kind, w, h) in enumerate(kinds):
        w = min(w, width - 2 * GAP)
        if x + w > width - GAP and x > GAP:
            x, y, row_h = GAP, y + row_h + GAP, 0
        controls.append(f'<control controlID="K{i}" controlTypeID="{kind}" x="{x}" y="{y}" w="{w}" h="{h}" '
                        f'zOrder="{i}"/>')
        x += w + GAP
        row_h = max(row_h, h)
    return "".join(controls), y + row_h + GAP


def resized(source, target, platform, width, height, controls=None):
    """A copy of a one-page project on the platform, its page width x height,
    with the controls on the page when given."""
    entries = xh.read_project(source)
    page = xh.page_entry(entries)
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as new:
        for info in old.infolist():
            data = old.read(info.filename)
            if info.filename in ("Main.tvlk", page):
                text = data.decode("utf-8-sig")
                text = re.sub(r'platform="[^"]*"', f'platform="{platform}"', text)
                text = re.sub(r'pageSize="[^"]*"', f'pageSize="({width},{height})"', text)
                for name, value in (("defaultW", width), ("defaultH", height), ("measureW", width),
                                    ("measureH", height)):
                    text = re.sub(rf'{name}="[^"]*"', f'{name}="{value}"', text)
                if info.filename == page and controls is not None:
                    found = re.search(r"<controls[^>]*?(/?)>", text)
                    xh.expect(found is not None, "the page has no controls element")
                    if found.group(1):
                        text = text[:found.start()] + f"<controls>{controls}</controls>" + text[found.end():]
                    else:
                        text = text[:found.end()] + controls + text[found.end():]
                data = b"\xef\xbb\xbf" + text.encode("utf-8")
            new.writestr(info, data)


def crop(picture, left, top, width, height):
    left, top = max(0, left), max(0, top)
    width, height = min(width, picture.width - left), min(height, picture.height - top)
    rows = [picture.data[(top + y) * picture.width * 4 + left * 4:(top + y) * picture.width * 4 + (left + width) * 4]
            for y in range(height)]
    return xh.Picture(width, height, b"".join(rows))


def sheet(pictures, columns):
    """The pictures side by side, columns to a row, on grey."""
    gap = 8
    cell_w = max(p.width for p in pictures)
    cell_h = max(p.height for p in pictures)
    rows = (len(pictures) + columns - 1) // columns
    width, height = columns * (cell_w + gap) + gap, rows * (cell_h + gap) + gap
    data = bytearray(b"\x80\x80\x80\x00" * width * height)
    for i, p in enumerate(pictures):
        x0 = gap + (i % columns) * (cell_w + gap)
        y0 = gap + (i // columns) * (cell_h + gap)
        for y in range(p.height):
            start = ((y0 + y) * width + x0) * 4
            data[start:start + p.width * 4] = p.data[y * p.width * 4:(y + 1) * p.width * 4]
    return xh.Picture(width, height, bytes(data))


def scroll_through(program, window, over):
    """Screenshots of the page view from its top to its bottom, scrolled with
    the mouse wheel over the point over; the view is the window less its panels."""
    program.click(window, *over)
    # Zoomed out (Ctrl and the wheel) more of the page shows at once.
    xh._xdotool("keydown", "ctrl")
    try:
        xh._xdotool("click", "--repeat", str(ZOOM_OUT_STEPS), "--delay", "50", "5")
    finally:
        xh._xdotool("keyup", "ctrl")
    view = lambda shot: crop(shot, look.LEFT_W, look.TOOLBAR_H, shot.width - look.LEFT_W - look.RIGHT_W,
                             shot.height - look.TOOLBAR_H - look.STATUS_H)
    shots = [xh.settled_screenshot(window)]
    for _ in range(30):
        xh._xdotool("mousemove", "--window", str(window), "--sync", str(over[0]), str(over[1]))
        xh._xdotool("click", "--repeat", str(WHEEL_STEPS), "--delay", "1", "5")
        shot = xh.settled_screenshot(window)
        if view(shot).data == view(shots[-1]).data:
            break
        shots.append(shot)
    return [view(shot) for shot in shots]


def library_tiles(program, window):
    """Each category of the drawer opened in turn and its list scrolled through
    with the wheel: pictures of its list, every tile on one of them."""
    look.move_mouse(window, 1, 1)
    count = len(look.check_headers(xh.settled_screenshot(window), "library"))
    panels = []
    for i in range(count):
        # The first category may stand open already; a click would close it.
        for _ in range(2):
            shot = xh.settled_screenshot(window)
            tops = look.header_tops(shot)
            bottom = tops[i + 1] if i + 1 < len(tops) else shot.height - look.STATUS_H
            if bottom - tops[i] > 60:
                break
            program.click(window, 120, tops[i] + 12)
            look.move_mouse(window, 1, 1)
        xh.expect(bottom - tops[i] > 60, f"the library's category {i + 1} does not open")
        list_top, list_h = tops[i] + 20, bottom - tops[i] - 20
        pictures = [crop(shot, 0, list_top, look.LEFT_W, list_h)]
        for _ in range(20):
            xh._xdotool("mousemove", "--window", str(window), "--sync", "120", str(list_top + list_h // 2))
            xh._xdotool("click", "5")
            look.move_mouse(window, 1, 1)
            picture = crop(xh.settled_screenshot(window), 0, list_top, look.LEFT_W, list_h)
            if picture.data == pictures[-1].data:
                break
            pictures.append(picture)
        panels.extend(pictures)
    return panels


def controls_of(path):
    entries = xh.read_project(path)
    content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
    return content.find("controls").findall("control")


def dialog_corners(program, window, output):
    """Opens the new-project dialog and checks its corners show no black frame."""
    program.send_keys(window, "ctrl+shift+n")
    dialog = program.find_window("^New project$")
    shot = xh.settled_screenshot(dialog, what="the new-project dialog to paint")
    shot.save(output / "dialog-without-compositor.png")
    for x, y in ((0, 0), (shot.width - 1, 0), (0, shot.height - 1), (shot.width - 1, shot.height - 1),
                 (2, shot.height // 2), (shot.width // 2, shot.height - 3)):
        xh.expect(max(shot.pixel(x, y)) > 0x40, f"the dialog's pixel ({x}, {y}) is black: {shot.pixel(x, y)}")
    program.send_keys(dialog, "Escape")
    xh.wait_until(lambda: dialog not in xh.visible_windows(), what="the new-project dialog to close")


def body(args):
    xh.expect(len(args) == 3, __doc__)
    program_path, source, output = Path(args[0]), Path(args[1]), Path(args[2])
    output.mkdir(parents=True, exist_ok=True)
    kinds = catalogue(source)
    with xh.Session() as session:
        blank = session.root / "B.tvlp"
        session.save_blank_project(program_path, blank)

        # Every kind on a long phone page and on a web page, read from the page.
        # The kinds stand in a phone's width, which the view shows whole.
        for section, platform, width in (("mobile", "MtMobile", PHONE_W), ("web", "MtWeb", WEB_W)):
            controls, height = shelf(kinds[section], PHONE_W)
            name = "Phone" if section == "mobile" else "Web"
            project = session.root / f"{name}.tvlp"
            resized(blank, project, platform, width, height, controls)
            program = session.start(program_path, [project])
            window = program.find_window(f"^{name}$")
            # The whole screen: more of the page shows at once.
            xh._xdotool("windowsize", "--sync", str(window), "1280", "1024")
            over = (look.LEFT_W + 200, 400)
            views = scroll_through(program, window, over)
            sheet(views, 4).save(output / f"kinds-{'phone' if section == 'mobile' else 'web'}.png")
            if section == "mobile":
                library = library_tiles(program, window)
                sheet(library, 8).save(output / "library-tiles.png")
                dialog_corners(program, window, output)
            program.close_window(window)
            xh.expect(program.wait_exit() == 0, f"closing {name}.tvlp did not end with 0")

        # The kinds that drew wrong, added through the window on a phone and a web page.
        for platform, width, height, label in (("MtMobile", PHONE_W, 667, "phone"), ("MtWeb", WEB_W, 900, "web")):
            start, saved = session.root / f"I{label}.tvlp", session.root / f"S{label}.tvlp"
            resized(blank, start, platform, width, height)
            program = session.start(program_path, [start])
            window = program.find_window(f"^I{label}$")
            inserted = INSERTED if platform == "MtMobile" else WEB_INSERTED
            for search, _ in inserted:
                bars.add_by_search(program, window, search)
            views = scroll_through(program, window, (look.LEFT_W + 200, 400))
            sheet(views, len(views)).save(output / f"inserted-{label}.png")
            program.save_as(window, saved, keys=("ctrl+shift+s",))
            program.wait_title(window, f"S{label}")
            program.close_window(window)
            xh.expect(program.wait_exit() == 0, f"closing I{label}.tvlp did not end with 0")

            placed = {c.get("controlTypeID"): tuple(float(c.get(k)) for k in ("x", "y", "w", "h"))
                      for c in controls_of(saved)}
            for _, kind in inserted:
                xh.expect(kind in placed, f"{label}: no {kind} on the page: {sorted(placed)}")
            for kind in [kind for kind in POPUPS if kind in placed]:
                xh.expect(placed[kind][2:] == (MARKER, MARKER), f"{label}: {kind} marker at {placed[kind]}")
            if platform == "MtMobile":
                for kind in PAGE_WIDE:
                    x, _, w, _ = placed[kind]
                    xh.expect((x, w) == (0, width), f"{label}: {kind} at {placed[kind]}, not across the page")
                for kind in UNDOCKED_WIDE:
                    xh.expect(placed[kind][2] == width, f"{label}: {kind} at {placed[kind]}, not the page's width")
                for kind, (x, y, w, h) in placed.items():
                    if kind in UNDOCKED_WIDE:
                        continue
                    xh.expect(x >= 0 and x + w <= width and y >= 0 and y + h <= height,
                              f"{label}: {kind} at {(x, y, w, h)} leaves the {width} x {height} page")


if __name__ == "__main__":
    # Two pages scrolled through and two filled in the window: more than one
    # check's usual share of time on a loaded machine.
    xh.TIMEOUT = 240
    xh.main(body)
