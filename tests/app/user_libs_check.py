"""The user libraries of the real program from outside, on a private X server.

Usage: user_libs_check.py PROGRAM ACCOUNT_PEER [OUTPUT_DIR]

The account peer logs in against a Python service and leaves the profile the
program then logs in from. Python writes the account's library folder: "Kit"
with the Button "Btn" and its picture, and "Spare", whose one component lost
its source file. `tavlo P.tvlp`, Ctrl+Tab twice (the "My libraries" pane, kept
as a screenshot in OUTPUT_DIR), "/", "Btn", Down, Return, Ctrl+S and the close
box: the saved project holds a Button with a new ID and the picture; the
library folder is as it was; the program ended with 0.
"""

import base64
import hashlib
import json
import os
import struct
import subprocess
import sys
import threading
import urllib.parse
import xml.etree.ElementTree as ET
import zlib
from email.parser import BytesParser
from email.policy import HTTP
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import service_signing  # noqa: E402
import xvfb_harness as xh  # noqa: E402

SECRET = "user-libs-check-signing-secret"
EMAIL = "kit@example.org"
PASSWORD = "secret-7"


class Service(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, body, kind="application/json", status=200):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.answer(b"not found", "text/plain", 404)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if urllib.parse.urlparse(self.path).path != "/v6/user/login":
            self.answer(b"not found", "text/plain", 404)
            return
        head = f"Content-Type: {self.headers['Content-Type']}\r\n\r\n".encode()
        message = BytesParser(policy=HTTP).parsebytes(head + body)
        fields = {part.get_param("name", header="content-disposition"): part.get_payload(decode=True).decode()
                  for part in message.iter_parts()}
        self.answer(service_signing.signed({"code": 0, "message": "", "payload": {
            "user": {"id": 7, "email": fields.get("email", ""), "name": "Kit", "teamRole": "admin"},
            "sid": "token-7"}}, SECRET))


def png(width, height, rgb):
    raw = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


PICTURE = png(30, 20, (0xE0, 0x20, 0x20))


def write_account(session):
    """The account folder as the program keeps it; returns its path."""
    folder = (session.XDG_DATA_HOME / "Tavlo2" / "user_libs" /
              base64.b64encode(EMAIL.encode()).decode().replace("/", "_"))
    libs = []
    for lib_id, name in (("KIT-1", "Kit"), ("GONE-1", "Spare")):
        libs.append(f'<lib id="{lib_id}" name="{name}" description="" libid="" version="1" ownerid="7" '
                    f'owneremail="{EMAIL}" ownername="Kit" share="False" sharecount="0" ismotified="True" '
                    'show="True" isdeleted="False" isneeddownload="False" isclouddeleted="False" '
                    'ispubliclib="False" isaddpubliclib="False" previewurl="" isthumbmotified="False"/>')
        session.write(folder / lib_id / "thumb.png", png(150, 150, (0xF3, 0xF3, 0xF1)))
    session.write(folder / "index.xml", "<libs>" + "".join(libs) + "</libs>")
    kit = folder / "KIT-1"
    session.write(kit / "index.xml", '<lib id="KIT-1" name="Kit" description="" version="1">'
                  '<component id="BTN-1" name="Btn" isdeleted="False" createtime="2024-03-05 14:07:09 " owner="7"/>'
                  "</lib>")
    session.write(kit / "BTN-1.xml",
                  '<ComponentLib version="5.3" minAllowVersion="5.3" platform="MtWeb">'
                  '<control controlID="b1" controlTypeID="Button" x="0" y="0" w="100" h="30" zOrder="0">'
                  "<caption>Btn</caption></control>"
                  '<control controlID="i1" controlTypeID="Image" x="0" y="40" w="30" h="20" zOrder="1">'
                  "<URL>images\\PIC-1.png</URL></control></ComponentLib>")
    session.write(kit / "images" / "PIC-1.png", PICTURE)
    session.write(kit / "thumbs" / "BTN-1.png", png(100, 100, (0x30, 0x60, 0xD0)))
    gone = folder / "GONE-1"
    session.write(gone / "index.xml", '<lib id="GONE-1" name="Spare" description="" version="1">'
                  '<component id="LOST-1" name="Lost" isdeleted="False" createtime="2024-03-05 14:07:09 "/></lib>')
    session.write(gone / "thumbs" / "LOST-1.png", png(100, 100, (0x30, 0x60, 0xD0)))
    return kit


def tree(folder):
    return {str(p.relative_to(folder)): hashlib.md5(p.read_bytes()).hexdigest()
            for p in sorted(folder.rglob("*")) if p.is_file()}


def body(args):
    xh.expect(len(args) in (2, 3), "usage: user_libs_check.py PROGRAM ACCOUNT_PEER [OUTPUT_DIR]")
    program_path, peer_path = Path(args[0]), Path(args[1])
    shots = Path(args[2]) if len(args) == 3 else None
    server = ThreadingHTTPServer(("127.0.0.1", 0), Service)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        with xh.Session() as session:
            session.write(session.XDG_DATA_HOME / "Tavlo2" / "services.ini",
                          f"[services]\nApiBase={base}/v6\nSigningSecret={SECRET}\n")
            peer = subprocess.run([str(peer_path), EMAIL, PASSWORD], env={**session.environment(),
                                  "QT_QPA_PLATFORM": "offscreen"}, capture_output=True, text=True,
                                  timeout=xh.TIMEOUT)
            xh.expect(f"current {EMAIL}" in peer.stdout, f"the peer did not log in: {peer.stdout}{peer.stderr}")
            project = session.root / "P.tvlp"
            session.save_blank_project(program_path, project)
            kit = write_account(session)
            before = tree(kit)

            program = session.start(program_path, [str(project)])
            window = program.find_window("^P$")
            program.send_keys(window, "ctrl+Tab")
            program.send_keys(window, "ctrl+Tab")
            # Kit's drawer opens first: its component's blue thumbnail shows.
            xh.wait_until(lambda: xh.find_colour(window, (0x30, 0x60, 0xD0)), what="the Kit drawer's thumbnail")
            pane = xh.settled_screenshot(window, what="the My libraries pane to paint")
            if shots is not None:
                shots.mkdir(parents=True, exist_ok=True)
                pane.save(shots / "user_libs_pane.png")
            shown = xh.program_windows()
            program.send_keys(window, "slash")
            program.type_text(window, "Btn")
            results = xh.wait_until(lambda: xh.program_windows() - shown, what="the search results for 'Btn'")
            xh._xdotool("key", "Down")
            xh._xdotool("key", "Return")
            xh.wait_until(lambda: not (xh.program_windows() & results), what="the search results to close")
            program.send_keys(window, "ctrl+s")
            program.close_window(window)
            xh.expect(program.wait_exit() == 0, "the program did not end with 0")

            entries = xh.read_project(project)
            page = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
            controls = page.find("controls").findall("control")
            kinds = sorted(c.get("controlTypeID") for c in controls)
            xh.expect(kinds == ["Button", "Image"], f"the page holds {kinds}")
            ids = {c.get("controlID") for c in controls}
            xh.expect("b1" not in ids and "i1" not in ids, f"the components kept the library's IDs: {ids}")
            xh.expect(any(data == PICTURE for data in entries.values()),
                      f"no entry holds the picture: {sorted(entries)}")
            xh.expect(tree(kit) == before, "the library folder changed")
    finally:
        server.shutdown()


xh.main(body)
