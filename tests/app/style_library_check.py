"""The style library panel of the real program, driven from outside on a
private X server by a logged-in user.

Usage: style_library_check.py PROGRAM ACCOUNT_PEER [SCREENSHOT_FOLDER]

The account peer logs in against a Python stand-in of the account service
and leaves its profile; the program then starts logged in from it. Its page
holds Button B1 (fill 0xFFCC3333, radius 8) and B2 (fill 0xFF3366CC). The
account folder holds a damaged library only, so the default libraries are
installed beside it, and the damaged one is skipped with a log line. A click
on B1, on the add tile, on B2 and on the new style tile, then Ctrl+S: B2 has
B1's fill and radius in the saved project, the new style file holds "color",
and the account index lists the default libraries.
"""

import base64
import re
import sys
import threading
import urllib.parse
import xml.etree.ElementTree as ET
from email.parser import BytesParser
from email.policy import HTTP
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
import subprocess

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import service_signing  # noqa: E402
import xvfb_harness as xh  # noqa: E402

SECRET = "style-check-secret"
EMAIL = "styles@example.org"
PASSWORD = "style-pass-1"
RED = 0xFFCC3333
BLUE = 0xFF3366CC
# Page point (0, 0) in a window of the program's own start size.
PAGE_ORIGIN = (384, 136)
# The property title's button that minimises the outline pane: at the start
# size the style library shows only with the room that gives.
OUTLINE_MINIMISE = (1185, 65)
ADD_FILL = (0xF3, 0xF3, 0xF1)


class Service(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if urllib.parse.urlparse(self.path).path != "/v6/user/login":
            self.send_response(404)
            self.end_headers()
            return
        head = f"Content-Type: {self.headers['Content-Type']}\r\n\r\n".encode()
        message = BytesParser(policy=HTTP).parsebytes(head + body)
        fields = {part.get_param("name", header="content-disposition"): part.get_payload(decode=True).decode("utf-8")
                  for part in message.iter_parts()}
        reply = service_signing.signed({"code": 0, "message": "", "payload": {
            "user": {"id": 9, "email": fields.get("email", ""), "name": "Styles", "teamRole": "admin"},
            "sid": "tok-styles"}}, SECRET)
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)


def button(control_id, z, x, color, radius=None):
    inner = f"<color>{color}</color>" + (f"<radius>{radius}</radius>" if radius is not None else "")
    return (f'<control controlID="{control_id}" controlTypeID="Button" x="{x}" y="40" w="120" h="40" '
            f'zOrder="{z}">{inner}</control>')


def on_window(x, y):
    return PAGE_ORIGIN[0] + x + 20, PAGE_ORIGIN[1] + y + 20


def region(picture, rgb, left=0):
    """The bounding box (x0, y0, x1, y1) of the pixels of that colour right of left."""
    xs, ys = [], []
    for y in range(picture.height):
        for x in range(left, picture.width):
            if picture.pixel(x, y) == rgb:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def centre(box):
    return (box[0] + box[2]) // 2, (box[1] + box[3]) // 2


def saved_controls(path):
    entries = xh.read_project(path)
    text = entries[xh.page_entry(entries)].decode("utf-8-sig")
    found = re.search(r"<controls.*?</controls>", text, re.S)
    xh.expect(found is not None, "the page has no controls")
    return {c.get("controlID"): c for c in ET.fromstring(found.group(0)).iter("control")}


def body(args):
    xh.expect(len(args) in (2, 3), __doc__)
    program_path, peer_path = Path(args[0]), Path(args[1])
    shots = Path(args[2]) if len(args) == 3 else None
    server = ThreadingHTTPServer(("127.0.0.1", 0), Service)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        with xh.Session() as session:
            data_root = session.XDG_DATA_HOME / "Tavlo2"
            session.write(data_root / "services.ini",
                          f"[services]\nApiBase=http://127.0.0.1:{server.server_port}/v6\nSigningSecret={SECRET}\n")
            env = dict(session.environment(), QT_QPA_PLATFORM="offscreen")
            done = subprocess.run([str(peer_path), EMAIL, PASSWORD], env=env, capture_output=True, text=True,
                                  timeout=xh.TIMEOUT)
            xh.expect(done.returncode == 0 and f"current {EMAIL}" in done.stdout,
                      f"the account peer did not log in: {done.stdout} {done.stderr}")

            account = data_root / "comStyleLibrarys" / base64.b64encode(EMAIL.encode()).decode().replace("/", "_")
            session.write(account / "zz-damaged" / "index.xml", '<lib id="zz-damaged"><style id=')
            session.write(account / "zz-damaged" / "styles" / "s.xml", "<style id=")

            c0, c1 = (session.root / name for name in ("S0.tvlp", "S1.tvlp"))
            session.save_blank_project(program_path, c0)
            xh.add_page_controls(c0, c1, button("B1", 0, 40, RED, 8) + button("B2", 1, 240, BLUE))

            program = session.start(program_path, [c1])
            window = program.find_window("^S1$")
            shown = xh.settled_screenshot(window, "the page to paint")
            program.click(window, *OUTLINE_MINIMISE)
            xh.wait_screen_change(window, shown, "the outline pane to shrink")
            program.click(window, *on_window(60, 20))
            picture = xh.settled_screenshot(window, "the panel of B1 to paint")
            right = picture.width - 340
            add = xh.wait_until(lambda: region(xh.screenshot(window), ADD_FILL, right), what="the add tile")
            if shots is not None:
                shots.mkdir(parents=True, exist_ok=True)
                xh.screenshot(window).save(shots / "style_library_panel.png")

            before = xh.screenshot(window)
            program.click(window, *centre(add))
            xh.wait_screen_change(window, before, "the new style tile")
            program.click(window, *on_window(260, 20))
            red = xh.wait_until(lambda: region(xh.settled_screenshot(window), (0xCC, 0x33, 0x33), right),
                                what="the new style tile of B1's red")
            if shots is not None:
                xh._xdotool("mousemove", "--window", str(window), "--sync", *map(str, centre(red)))
                xh.settled_screenshot(window, "the hover thumbnail").save(shots / "style_library_hover.png")
            program.click(window, *centre(red))
            c1_before = c1.read_bytes()
            program.send_keys(window, "ctrl+s")
            xh.wait_until(lambda: c1.read_bytes() != c1_before, what="the save")

            controls = saved_controls(c1)
            b1, b2 = controls.get("B1"), controls.get("B2")
            xh.expect(b1 is not None and b2 is not None, "a button is gone")
            for key in ("color", "radius"):
                xh.expect(b2.findtext(key) == b1.findtext(key),
                          f"B2 has {key} {b2.findtext(key)}, B1 {b1.findtext(key)}")
            xh.expect(b2.findtext("color") == str(RED), f"B2's fill is {b2.findtext('color')}")

            index = ET.fromstring((account / "index.xml").read_text(encoding="utf-8"))
            names = [urllib.parse.unquote_plus(lib.get("name")) for lib in index.iter("lib")]
            xh.expect(names == ["Default style library", "Warm styles"], f"the account index lists {names}")
            first = index.find("lib").get("id")
            styles = list((account / first / "styles").glob("*.xml"))
            new = [p for p in styles if re.fullmatch(r"[0-9A-F-]{36}", p.stem)]
            xh.expect(len(new) == 1, f"the first library holds {len(new)} new styles")
            xh.expect("<color>-3394765</color>" in new[0].read_text(encoding="utf-8"),
                      "the new style file does not hold B1's fill")
            logs = "".join(p.read_text(encoding="utf-8", errors="replace") for p in (data_root / "logs").glob("*"))
            xh.expect("Style library skipped, its index does not read" in logs,
                      "the damaged library left no log line")

            program.close_window(window)
            xh.expect(program.wait_exit() == 0, "closing S1.tvlp did not end with 0")
    finally:
        server.shutdown()


if __name__ == "__main__":
    xh.main(body)
