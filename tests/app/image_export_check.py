"""Page images exported by the real program on a private X server.

Usage: image_export_check.py PROGRAM [SCREENSHOT_FOLDER]

A new project is saved and turned into a 375 x 667 phone project whose page
holds a Button. With the settings at 2x for the whole project, the program
opens it, Ctrl+E opens the image dialog, the folder is typed and Return
starts the export: the page's PNG is twice the page's size and shows at the
Button's scaled centre the colour the window shows there.

Then the project gets two more pages, one of them a damaged XML entry: the
export writes the other two pages and names the damaged one.
"""

import json
import os
import re
import struct
import subprocess
import sys
import zipfile
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402
from mobile_bars_check import as_phone, PAGE_W, PAGE_H  # noqa: E402

BUTTON = (40, 300, 200, 60)
BAD_TITLE = "Broken"


def button():
    x, y, w, h = BUTTON
    return (f'<control controlID="go" controlTypeID="Button" x="{x}" y="{y}" w="{w}" h="{h}" zOrder="0">'
            '<caption>Go</caption></control>')


def read_png(path):
    """(width, height, pixel(x, y) -> (r, g, b)) of an 8-bit RGB or RGBA PNG."""
    data = Path(path).read_bytes()
    xh.expect(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG")
    pos, chunks, idat = 8, {}, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            chunks.setdefault(kind, body)
        pos += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    xh.expect(depth == 8 and colour in (2, 6), f"{path}: depth {depth}, colour type {colour}")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        previous = line

    def pixel(x, y):
        row = rows[y]
        return tuple(row[x * channels:x * channels + 3])

    return width, height, pixel


def with_pages(source, target):
    """Adds a second page and a damaged third one (its XML cut short)."""
    entries = xh.read_project(source)
    first = xh.page_entry(entries)
    first_id = first[len("TVLB/"):-len(".tvlb")]
    index = entries["Main.tvlk"].decode("utf-8-sig")
    element = re.search(r'<page [^>]*ID="' + re.escape(first_id) + r'"[^>]*?/>', index)
    xh.expect(element is not None, f"the index lists no first page: {index[:400]}")
    made = {}
    extra = ""
    for number, title in ((2, "Second"), (3, BAD_TITLE)):
        page_id = "0A1B2C3D-0000-4000-8000-%012d" % number
        copy = re.sub(r' ID="[^"]*"', f' ID="{page_id}"', element.group(0))
        copy = re.sub(r' name="[^"]*"', f' name="{title}"', copy)
        extra += re.sub(r' isLastOpen="[^"]*"', "", copy)
        text = entries[first].decode("utf-8-sig").replace(first_id, page_id)
        if title == BAD_TITLE:
            text = text[:len(text) // 2]
        made[f"TVLB/{page_id}.tvlb"] = b"\xef\xbb\xbf" + text.encode("utf-8")
    index = index[:element.end()] + extra + index[element.end():]
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries.items():
            archive.writestr(name, b"\xef\xbb\xbf" + index.encode("utf-8") if name == "Main.tvlk" else data)
        for name, data in made.items():
            archive.writestr(name, data)


def dismiss_alert(program, window):
    """Return to whatever holds the focus (the alert) until the main window takes keys again."""
    def answered():
        xh._xdotool("key", "Return")
        return len(xh.visible_windows(".")) <= 1
    xh.wait_until(answered, what="the alert to be answered")


def close_answering(program, window):
    """Closes the window, answering with Return any alert still to come (the page
    named, then the export's end) until the program has ended."""
    asked = []

    def ended():
        if not program.running():
            return True
        if len(xh.visible_windows(".")) > 1:
            xh._xdotool("key", "Return")
            asked.clear()
        elif not asked:
            program.close_window(window)
            asked.append(True)
        return not program.running()
    xh.wait_until(ended, what="the program to end with its alerts answered")


def export_by_keys(program, window, folder, keep=None):
    """Ctrl+E, the folder typed into the dialog, Return."""
    dialog = program.open_by_keys(window, ["ctrl+e"], "^Export to images")
    program.send_keys(dialog, "ctrl+a")
    program.type_text(dialog, str(folder))
    if keep is not None:
        keep(xh.settled_screenshot(dialog, what="the dialog to paint"), "image_export_dialog.png")
    program.send_keys(dialog, "Return")
    xh.wait_until(lambda: not xh.visible_windows("^Export to images"), what="the dialog to close")


def body(args):
    program_path, keep = xh.program_and_shots(args, __doc__)
    with xh.Session() as session:
        blank, phone, ready, damaged = (session.root / n for n in ("F0.tvlp", "F1.tvlp", "P.tvlp", "D.tvlp"))
        session.save_blank_project(program_path, blank)
        as_phone(blank, phone)
        xh.add_page_controls(phone, ready, button())
        with_pages(ready, damaged)
        index = xh.read_project(ready)["Main.tvlk"].decode("utf-8-sig")
        home = re.search(r'<page [^>]*name="([^"]*)"', index).group(1)
        settings = xh.wait_until(session.settings, what="the settings file")
        settings.setdefault("export", {}).update({"PicZoomScale": 2, "IsPicAllProject": True,
                                                "IsPicDisplayEquipment": False, "IsPicAfterOpenFolder": False})
        session.write(session.XDG_DATA_HOME / "Tavlo2" / "options2.fsko", json.dumps(settings))

        out = session.root / "images"
        out.mkdir()
        program = session.start(program_path, [ready])
        window = program.find_window("^P$")
        shown = xh.settled_screenshot(window, what="the page to paint")
        keep(shown, "image_export_window.png")
        export_by_keys(program, window, out, keep)
        pictures = xh.wait_until(lambda: list(out.rglob(f"{home}.png")), what=f"{home}.png to be written")
        width, height, pixel = read_png(pictures[0])
        xh.expect((width, height) == (2 * PAGE_W, 2 * PAGE_H), f"{home}.png is {width} x {height}")
        # The Button's outline crosses its scaled middle row at twice its left edge.
        x, y, w, h = BUTTON
        row = 2 * (y + h // 2)
        background = pixel(4, 4)
        edge = [pixel(px, row) for px in range(2 * x - 4, 2 * x + 5) if pixel(px, row) != background]
        xh.expect(edge, f"no outline of the Button near x={2 * x} on row {row} of {home}.png")
        xh.expect(pixel(2 * (x + w) - 40, row) == pixel(2 * x + 40, row), "the Button's inside is not one colour")
        found = xh.find_colour(window, edge[0], step=1, least=20)
        xh.expect(found is not None, f"the window shows no Button outline of colour {edge[0]}")
        # The done alert has the focus: Return answers it, then the window closes.
        dismiss_alert(program, window)
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "the program did not end with 0")

        # The damaged page: the others are written, the bad one is named.
        bad_out = session.root / "damaged"
        bad_out.mkdir()
        second = session.start(program_path, [damaged])
        window = second.find_window("^D$")
        keep(xh.settled_screenshot(window, what="the damaged project to paint"), "image_export_damaged_open.png")
        export_by_keys(second, window, bad_out)
        keep(xh.settled_screenshot(window, what="the export to paint"), "image_export_damaged_after.png")
        xh.wait_until(lambda: len(list(bad_out.rglob("*.png"))) == 2, what="the two sound pages")
        logs = session.XDG_DATA_HOME / "Tavlo2" / "logs"
        xh.wait_until(lambda: any(BAD_TITLE in f.read_text(errors="replace") for f in logs.rglob("*") if f.is_file()),
                      what="the damaged page named in the log")
        names = sorted(p.name for p in bad_out.rglob("*.png"))
        xh.expect(names == sorted([f"{home}.png", "Second.png"]), f"written: {names}")
        keep(xh.settled_screenshot(window, what="the failure alert"), "image_export_damaged.png")
        close_answering(second, window)
        xh.expect(second.wait_exit() == 0, "the second program did not end with 0")

        # The same from the offscreen peer: paths printed, the bad page on standard error.
        peer = os.environ.get("TAVLO_EXPORT_PEER")
        if peer:
            peer_out = session.root / "peer"
            run = subprocess.run([peer, "images", str(damaged), str(peer_out), "--scale", "2"],
                                 env={**session.environment(), "QT_QPA_PLATFORM": "offscreen"},
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=xh.TIMEOUT)
            printed = sorted(Path(line).name for line in run.stdout.split())
            xh.expect(run.returncode == 1 and BAD_TITLE in run.stderr,
                      f"peer: code {run.returncode}, stderr {run.stderr[-400:]}")
            xh.expect(printed == sorted([f"{home}.png", "Second.png"]), f"peer printed {printed}")
            width, height, _ = read_png(next(peer_out.rglob(f"{home}.png")))
            xh.expect((width, height) == (2 * PAGE_W, 2 * PAGE_H), f"peer: {home}.png is {width} x {height}")


if __name__ == "__main__":
    xh.main(body)
