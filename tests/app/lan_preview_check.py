"""The phone preview seen from outside, as a phone app sees it.

Usage: lan_preview_check.py PEER PROJECT

The peer program opens a copy of the project and serves it on 127.0.0.1 with
an ephemeral port. zbarimg reads the address from the QR picture it wrote; a
GET of that address with the Referer "Tavlo" returns a ZIP container that
Python opens, and the same address without its secret segment gets 403.
Skipped (77) when zbarimg is missing.
"""

import io
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request
import zipfile
from pathlib import Path


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def main(args):
    if len(args) != 2:
        fail(__doc__)
    if shutil.which("zbarimg") is None:
        print("skip: zbarimg is missing")
        sys.exit(77)
    peer, project = Path(args[0]), Path(args[1])
    with tempfile.TemporaryDirectory(prefix="lanpreview") as folder:
        folder = Path(folder)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
                   XDG_DATA_HOME=str(folder / "data"), XDG_CONFIG_HOME=str(folder / "config"))
        served = folder / "project.tvlp"
        shutil.copyfile(project, served)
        png = folder / "code.png"
        process = subprocess.Popen([str(peer), str(served), str(png), "0"], env=env,
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        try:
            run = process.stdout.readline().strip()
            if not run:
                fail(f"the peer printed no address (exit {process.poll()})")
            scanned = subprocess.run(["zbarimg", "--raw", "-q", str(png)], capture_output=True,
                                     text=True, timeout=60).stdout.strip()
            if scanned != run:
                fail(f"the code reads {scanned!r}, the address is {run!r}")
            request = urllib.request.Request(run, headers={"Referer": "Tavlo"})
            with urllib.request.urlopen(request, timeout=60) as reply:
                body = reply.read()
                if reply.headers.get("Content-Type") != "application/octet-stream":
                    fail("content type " + str(reply.headers.get("Content-Type")))
            if body != served.read_bytes():
                fail("the bytes differ from the project file")
            with zipfile.ZipFile(io.BytesIO(body)) as container:
                if "Main.tvlk" not in container.namelist():
                    fail("no Main.tvlk in " + ", ".join(container.namelist()))
            root, _, tail = run.rpartition("/")
            without_secret = root.rpartition("/")[0] + "/" + tail
            try:
                urllib.request.urlopen(urllib.request.Request(without_secret, headers={"Referer": "Tavlo"}),
                                       timeout=60)
                fail("the address without its secret served the project")
            except urllib.error.HTTPError as error:
                if error.code != 403:
                    fail(f"the address without its secret got {error.code}")
        finally:
            process.stdin.close()
            code = process.wait(timeout=60)
        if code != 0:
            fail(f"the peer ended with {code}")
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1:])
