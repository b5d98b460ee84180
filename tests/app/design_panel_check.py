"""The design-system panel of the real program from outside, on a private X server.

Usage: design_panel_check.py PROGRAM ACCOUNT_PEER [OUTPUT_DIR]

A Python design service holds one library with one picture, one colour and a
second picture whose address is "file:///etc/passwd". The account peer leaves a
logged-in profile, which keeps the token but no password. `tavlo P.tvlp` confirms
the token; a click on the status bar's design button asks for the password in the
login dialog (kept as a screenshot in OUTPUT_DIR), which the design-system sign-in
then sends. The open panel is kept as a screenshot too; the picture tile dragged
onto the page, Ctrl+S and the close box: the saved project holds an Image whose
picture bytes are the service's; the local file was never shown as a picture.
"""

import json
import struct
import subprocess
import sys
import threading
import urllib.parse
import zlib
from email.parser import BytesParser
from email.policy import HTTP
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import service_signing  # noqa: E402
import xvfb_harness as xh  # noqa: E402


def png(width, height, rgb):
    raw = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


SECRET = "design-panel-check-signing-secret"
EMAIL = "dora@example.org"
PASSWORD = "secret-8"
TOKEN = "ds-token-8"
ACCOUNT_TOKEN = "token-8"
PICTURE = png(40, 30, (0xE0, 0x20, 0x20))
LIBRARY = {"_id": "LIB1", "name": "Brand", "updateAt": "2026-01-02T03:04:05.000Z"}


def first_pixel(data):
    """A PNG's size and the colour of its first pixel (any filter leaves the first
    pixel of the first row as it is)."""
    width, height, depth, kind = struct.unpack(">IIBB", data[16:26])
    idat, at = b"", 8
    while at < len(data):
        length, name = struct.unpack(">I4s", data[at:at + 8])
        if name == b"IDAT":
            idat += data[at + 8:at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(idat)
    return (width, height), (tuple(raw[1:4]) if depth == 8 and kind in (2, 6) else None)


def account_user(email):
    return service_signing.signed({"code": 0, "message": "", "payload": {
        "user": {"id": 8, "email": email, "name": "Dora", "teamRole": "admin"}, "sid": ACCOUNT_TOKEN}}, SECRET)


class Service(BaseHTTPRequestHandler):
    base = ""
    lock = threading.Lock()
    confirmations = []
    logins = []
    signins = []

    def note(self, seen, entry):
        with Service.lock:
            seen.append(entry)

    def log_message(self, *args):
        pass

    def answer(self, body, kind="application/json", status=200):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def payload(self, value):
        self.answer(json.dumps({"code": 0, "message": "", "payload": value}).encode())

    def fields(self, body):
        head = f"Content-Type: {self.headers.get('Content-Type', '')}\r\n\r\n".encode()
        message = BytesParser(policy=HTTP).parsebytes(head + body)
        if not message.is_multipart():
            return dict(urllib.parse.parse_qsl(body.decode()))
        return {part.get_param("name", header="content-disposition"): part.get_payload(decode=True).decode()
                for part in message.iter_parts()}

    def do_GET(self):
        address = urllib.parse.urlparse(self.path)
        path = address.path
        if path == "/v6/user/userinfo":
            token = urllib.parse.parse_qs(address.query).get("Token", [""])[0]
            self.note(Service.confirmations, token)
            if token == ACCOUNT_TOKEN:
                self.answer(account_user(EMAIL))
            else:
                self.answer(service_signing.signed({"code": 1001, "message": "Token invalid"}, SECRET))
            return
        if path == "/files/mark.png":
            self.answer(PICTURE, "image/png")
            return
        if self.headers.get("Authorization") != f"Bearer {TOKEN}":
            self.answer(b'{"code":401}', status=401)
        elif path == "/ds/v1/lib/libList":
            self.payload([LIBRARY])
        elif path == "/ds/v1/lib/LIB1":
            self.payload({**LIBRARY,
                          "logo": [{"_id": "LS", "name": "Marks", "items": [
                              {"_id": "P1", "name": "Mark", "URL": f"{Service.base}/files/mark.png",
                               "extension": ".png", "dimensions": {"width": 40, "height": 30}},
                              {"_id": "P2", "name": "Local", "URL": "file:///etc/passwd", "extension": ".png"}]}],
                          "color": [{"_id": "CS", "name": "Main", "items": [
                              {"_id": "C1", "name": "Ink", "value": "#1B1B1B"}]}]})
        else:
            self.answer(b"not found", "text/plain", 404)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        path = urllib.parse.urlparse(self.path).path
        if path == "/v6/user/login":
            fields = self.fields(body)
            self.note(Service.logins, fields)
            if fields.get("password") == PASSWORD:
                self.answer(account_user(fields.get("email", "")))
            else:
                self.answer(service_signing.signed({"code": 1001, "message": "Wrong password"}, SECRET))
        elif path == "/ds/v1/user/signin":
            fields = self.fields(body)
            self.note(Service.signins, fields)
            if fields.get("email") == EMAIL and fields.get("password") == PASSWORD:
                self.payload({"token": TOKEN})
            else:
                self.answer(json.dumps({"code": 3, "message": "wrong e-mail or password"}).encode())
        else:
            self.answer(b"not found", "text/plain", 404)


def body(args):
    xh.expect(len(args) in (2, 3), "usage: design_panel_check.py PROGRAM ACCOUNT_PEER [OUTPUT_DIR]")
    program_path, peer_path = Path(args[0]), Path(args[1])
    shots = Path(args[2]) if len(args) == 3 else None
    server = ThreadingHTTPServer(("127.0.0.1", 0), Service)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    Service.base = base
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        with xh.Session() as session:
            session.write(session.XDG_DATA_HOME / "Tavlo2" / "services.ini",
                          f"[services]\nApiBase={base}/v6\nSigningSecret={SECRET}\nDesignApiBase={base}/ds\n")
            peer = subprocess.run([str(peer_path), EMAIL, PASSWORD], env={**session.environment(),
                                  "QT_QPA_PLATFORM": "offscreen"}, capture_output=True, text=True,
                                  timeout=xh.TIMEOUT)
            xh.expect(f"current {EMAIL}" in peer.stdout, f"the peer did not log in: {peer.stdout}{peer.stderr}")
            project = session.root / "P.tvlp"
            session.save_blank_project(program_path, project)

            # Each start confirms the stored token; no password was kept to send.
            confirmed = len(Service.confirmations)
            logins = len(Service.logins)
            program = session.start(program_path, [str(project)])
            window = program.find_window("^P$")
            xh.wait_until(lambda: len(Service.confirmations) > confirmed, what="the token confirmation")
            xh.expect(set(Service.confirmations) == {ACCOUNT_TOKEN}, f"confirmations: {Service.confirmations}")
            xh.expect(len(Service.logins) == logins, f"a start sent a login: {Service.logins}")
            # The design button's picture has the design system's blue bar.
            button = xh.wait_until(lambda: xh.find_colour(window, (0x00, 0x9C, 0xFF), step=1, least=10),
                                   what="the design button in the status bar")
            program.click(window, button[0], button[1])
            # The sign-in needs the password: the login dialog asks, the e-mail chosen.
            login = program.find_window("^Login$")
            asked = xh.settled_screenshot(login, what="the login dialog to paint")
            if shots is not None:
                shots.mkdir(parents=True, exist_ok=True)
                asked.save(shots / "design_panel_password.png")
            xh.expect(not Service.signins, f"a sign-in went out before the password: {Service.signins}")
            program.send_keys(login, "Tab")
            program.type_text(login, PASSWORD)
            program.send_keys(login, "Return")
            xh.wait_until(lambda: not xh.visible_windows("^Login$"), what="the login dialog to close")
            xh.wait_until(lambda: Service.signins, what="the design-system sign-in")
            xh.expect(len(Service.logins) == logins + 1, f"logins: {Service.logins[logins:]}")
            xh.expect([(f.get("email"), f.get("password")) for f in Service.signins] == [(EMAIL, PASSWORD)],
                      f"sign-ins: {Service.signins}")
            tile = xh.wait_until(lambda: xh.find_colour(window, (0xE0, 0x20, 0x20), step=1, least=100),
                                 what="the picture tile in the panel")
            panel = xh.settled_screenshot(window, what="the design panel to paint")
            if shots is not None:
                shots.mkdir(parents=True, exist_ok=True)
                panel.save(shots / "design_panel.png")

            def saved():
                try:
                    entries = xh.read_project(project)
                    return 'controlTypeID="Image"' in entries[xh.page_entry(entries)].decode("utf-8-sig")
                except Exception:  # the file is being replaced
                    return False

            # Drag the tile onto the page, well left of the panel, and save. On a
            # loaded machine a drag can end before it began: the saved file tells,
            # and the drag is made again. The close waits for the save, which it
            # could otherwise overtake and meet a save question.
            for attempt in range(3):
                xh._xdotool("mousemove", "--window", str(window), "--sync", str(tile[0]), str(tile[1]))
                xh._xdotool("mousedown", "1")
                for step in range(1, 11):
                    x = tile[0] - step * (tile[0] - 300) // 10
                    y = tile[1] + step * (250 - tile[1]) // 10
                    xh._xdotool("mousemove", "--window", str(window), "--sync", str(x), str(y))
                xh._xdotool("mouseup", "1")
                program.send_keys(window, "ctrl+s")
                try:
                    xh.wait_until(saved, timeout=30, what="the project saved with the picture")
                    break
                except xh.CheckFailed:
                    xh.expect(attempt < 2, "three drags and saves left no picture in the file")
            program.close_window(window)
            xh.expect(program.wait_exit() == 0, "the program did not end with 0")

            entries = xh.read_project(project)
            page = xh.page_entry(entries)
            text = entries[page].decode("utf-8-sig")
            xh.expect('controlTypeID="Image"' in text, f"the page holds no Image: {text[:400]}")
            pictures = [first_pixel(data) for data in entries.values() if data.startswith(b"\x89PNG")]
            xh.expect(((40, 30), (0xE0, 0x20, 0x20)) in pictures,
                      f"no entry holds the service's picture: {pictures}")
            passwd = Path("/etc/passwd").read_bytes()
            xh.expect(not any(data == passwd for data in entries.values()), "a local file became a picture")
    finally:
        server.shutdown()


xh.main(body)
