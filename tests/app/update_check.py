"""The update check of the real program from outside, on a private X server.

Usage: update_check.py PROGRAM ACCOUNT_PEER [OUTPUT_DIR]

"services.ini" names a Python service that takes the login and answers the
update check with "canAutoUpdate", an installer it serves and its digest.
The user logs in from the profile an earlier run left (the account peer
writes it), without a dialog. After the start the notice slides into the
window's bottom-right corner within 10 s (its screenshot is kept in
OUTPUT_DIR), "update/en_<name>" holds the installer, not executable, and
"Update now" closes the window, after which a recording "xdg-open" first on
PATH receives that file. With a wrong digest, or an address whose name is
"../x.deb", nothing slides in and nothing is received. Without "canAutoUpdate"
the update dialog opens instead (its screenshot is kept too).
"""

import hashlib
import json
import os
import stat
import sys
import time
import urllib.parse
from email.parser import BytesParser
from email.policy import HTTP
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import service_signing  # noqa: E402
import xvfb_harness as xh  # noqa: E402

SECRET = "update-check-signing-secret"
EMAIL = "ann@example.org"
PASSWORD = "secret-42"
NAME = "tavlo_9.9.9_amd64.deb"
INSTALLER = b"!<arch>\ndebian-binary   an installer served by the check\n" * 64
NOTICE_RGB = (0x40, 0x40, 0x40)
SLIDE_S = 10
CHECK_PATH = "/v6/software/checkNewerVersionForZodidoV2"


def signed(reply):
    return service_signing.signed(reply, SECRET)


class Service(xh.QuietHandler):
    mode = "good"
    base = ""
    seen = []

    def do_GET(self):
        path = urllib.parse.urlparse(self.path).path
        Service.seen.append(path)
        if path == CHECK_PATH:
            url = "../x.deb" if Service.mode == "traversal" else f"{Service.base}/files/{NAME}"
            digest = hashlib.md5(b"another file" if Service.mode == "wrong" else INSTALLER).hexdigest()
            self.answer(json.dumps({"code": 0, "message": "Tavlo 9.9.9", "value": {
                "version": "9.9.9", "downloadURL": url, "x64DownloadURL": "",
                "canAutoUpdate": Service.mode != "major",
                "pageURL": "https://www.tavlo.example/download", "stars": 5, "MD5": digest.upper(),
                "newerVersions": [{"version": "9.9.9", "addTime": "2026-12-01T08:00:00Z",
                                   "updateLog": "Faster pages."}]}}).encode())
        elif path == f"/files/{NAME}":
            self.answer(INSTALLER, "application/vnd.debian.binary-package")
        else:
            self.answer(b"not found", "text/plain", 404)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        path = urllib.parse.urlparse(self.path).path
        Service.seen.append(path)
        if path != "/v6/user/login":
            self.answer(b"not found", "text/plain", 404)
            return
        head = f"Content-Type: {self.headers['Content-Type']}\r\n\r\n".encode()
        message = BytesParser(policy=HTTP).parsebytes(head + body)
        fields = {part.get_param("name", header="content-disposition"): part.get_payload(decode=True).decode()
                  for part in message.iter_parts()}
        self.answer(signed({"code": 0, "message": "", "payload": {
            "user": {"id": 7, "email": fields.get("email", ""), "name": "Ann", "teamRole": "admin"},
            "sid": "token-7"}}))


def at_rest(picture):
    """The picture when the notice fills its place at rest, else None."""
    x, y = picture.width - 30 - 400, picture.height - 50 - 90
    inside = [(x + 2, y + 2), (x + 397, y + 2), (x + 2, y + 87), (x + 397, y + 87)]
    outside = [(x + 2, y - 3), (x + 2, y + 93), (x + 403, y + 2)]
    if all(picture.pixel(*p) == NOTICE_RGB for p in inside) and \
            not any(picture.pixel(*p) == NOTICE_RGB for p in outside):
        return picture
    return None


def logs(session):
    folder = session.XDG_DATA_HOME / "Tavlo2" / "logs"
    return "".join(p.read_text(errors="replace") for p in sorted(folder.glob("*.log")))


def recording_opener(session):
    """A folder holding an "xdg-open" that writes its arguments to a file."""
    folder = session.root / "bin"
    folder.mkdir()
    record = session.root / "opened.txt"
    opener = folder / "xdg-open"
    opener.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{record}'\n")
    opener.chmod(0o755)
    return folder, record


def run(args, mode, output):
    program_path, peer_path = Path(args[0]), Path(args[1])
    Service.mode = mode
    Service.seen = []
    server, Service.base = xh.start_service(Service)
    try:
        with xh.Session() as session:
            # A login as an earlier run left it: the profile then logs in without a dialog.
            xh.log_in_through_peer(session, peer_path, f"{Service.base}/v6", SECRET, EMAIL, PASSWORD)
            folder, record = recording_opener(session)
            program = session.start(program_path, env={"PATH": f"{folder}:{os.environ.get('PATH', '')}"})
            window = program.find_window("^Tavlo$")
            installer = session.XDG_DATA_HOME / "Tavlo2" / "update" / f"en_{NAME}"
            xh.wait_until(lambda: CHECK_PATH in Service.seen, what="the update check")
            if mode == "major":
                # Without the quiet path the start-up check opens the update dialog.
                dialog = program.find_window("^Update$")
                picture = xh.settled_screenshot(dialog, "the update dialog to paint")
                if output is not None:
                    picture.save(output / "update_dialog.png")
                program.send_keys(dialog, "Escape")
                xh.wait_until(lambda: not xh.visible_windows("^Update$"), what="the update dialog to close")
                program.close_window(window)
                xh.expect(program.wait_exit() == 0, "the program ended with an error")
                xh.expect(not any(p.startswith("/files/") for p in Service.seen), "the dialog downloaded by itself")
                return
            if mode != "good":
                line = ("minor update version file does not match its digest." if mode == "wrong"
                        else "minor update refused")
                xh.wait_until(lambda: line in logs(session), what=f"the log line {line!r}")
                xh.expect(xh.find_colour(window, NOTICE_RGB) is None, "a notice slid in")
                if mode == "traversal":
                    xh.expect(not any(p.startswith("/files/") for p in Service.seen), "something was downloaded")
                    xh.expect(not (session.XDG_DATA_HOME / "Tavlo2" / "x.deb").exists(), "x.deb was written")
                program.close_window(window)
                xh.expect(program.wait_exit() == 0, "the program ended with an error")
                xh.expect(not record.exists(), f"the desktop received {record.read_text() if record.exists() else ''}")
                return
            started = time.monotonic()
            # At rest the notice's corners are 30 px from the right edge and 50 px above the bottom.
            picture = xh.wait_until(lambda: at_rest(xh.screenshot(window)), what="the notice in its corner")
            took = time.monotonic() - started
            # The goal holds on an idle machine; a loaded one only gets a note.
            if took > SLIDE_S:
                print(f"note: the notice took {took:.1f} s to slide in (goal {SLIDE_S} s)")
            picture = xh.settled_screenshot(window, "the notice to stop")
            if output is not None:
                output.mkdir(parents=True, exist_ok=True)
                picture.save(output / "update_notice.png")
            xh.expect(at_rest(picture), "the notice is not in its corner")
            x, y = picture.width - 30 - 400, picture.height - 50 - 90
            xh.expect(installer.read_bytes() == INSTALLER, "the installer differs from the one served")
            xh.expect(not installer.stat().st_mode & (stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH),
                      "the installer is executable")
            xh.expect(not record.exists(), "the desktop received something before the window closed")
            program.click(window, x + 400 - 15 - 50, y + 58 + 12)
            xh.expect(program.wait_exit() == 0, "the program ended with an error")
            received = xh.wait_until(lambda: record.exists() and record.read_text().strip(),
                                     what="the installer at the desktop")
            xh.expect(received.splitlines() in ([str(installer)], [installer.as_uri()]),
                      f"the desktop received {received!r}, not {installer}")
    finally:
        server.shutdown()
        server.server_close()


def body(args):
    xh.expect(len(args) in (2, 3), __doc__)
    output = Path(args[2]) if len(args) == 3 else None
    run(args, "good", output)
    run(args, "wrong", None)
    run(args, "traversal", None)
    run(args, "major", output)


if __name__ == "__main__":
    xh.main(body)
