"""The phone preview in the real program on a private X server.

Usage: phone_preview_check.py PROGRAM OUTPUT_FOLDER

A new phone project is saved and opened again; a click on the toolbar's QR
button opens the panel at the lower right. zbarimg reads the address from a
screenshot of the window; a GET of it with the Referer "Tavlo" returns the
saved project's bytes, and after a click on the panel's close button the
address answers no more. Skipped (77) when zbarimg is missing or the machine
has no local network address.
"""

import shutil
import socket
import subprocess
import sys
import urllib.error
import urllib.request
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

PANEL_W, PANEL_H = 250, 290


def has_local_address():
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
            probe.connect(("192.0.2.1", 9))
            return not probe.getsockname()[0].startswith("127.")
    except OSError:
        return False


def scanned(shot, path):
    shot.save(path)
    result = subprocess.run(["zbarimg", "--raw", "-q", str(path)], capture_output=True, text=True, timeout=60)
    return result.stdout.strip()


def body(args):
    xh.expect(len(args) == 2, __doc__)
    if shutil.which("zbarimg") is None or not has_local_address():
        print("skip: zbarimg or a local network address is missing")
        sys.exit(xh.SKIPPED)
    program_path = Path(args[0])
    output = Path(args[1])
    output.mkdir(parents=True, exist_ok=True)
    with xh.Session() as session:
        project = session.root / "Q.tvlp"
        maker = session.start(program_path)
        window = maker.find_window("^Tavlo$")
        maker.new_project(window)
        maker.save_as(window, project)
        maker.wait_title(window, "Q")
        maker.close_window(window)
        xh.expect(maker.wait_exit() == 0, "closing the project's first window failed")

        program = session.start(program_path, [project])
        window = program.find_window("^Q$")
        before = xh.settled_screenshot(window)
        shown = xh.program_windows()
        # The QR button closes the centre toolbar; the avatar (36 wide) and
        # help (40 with its margin) stand right of it.
        program.click(window, before.width - 96, 25)
        # A first preview asks to get the phone app; Return goes on to the code.
        prompt = xh.wait_until(lambda: xh.program_windows() - shown, what="the phone-app prompt")
        xh.settled_screenshot(next(iter(prompt))).save(output / "phone-app-prompt.png")
        xh._xdotool("key", "Return")
        xh.wait_until(lambda: not (xh.program_windows() & prompt), what="the prompt to close")
        address = [""]

        def code_shown():
            address[0] = scanned(xh.screenshot(window), output / "phone-preview.png")
            return address[0] != ""

        xh.wait_until(code_shown, what="a QR code on screen")
        run = address[0]
        xh.expect(run.startswith("http://") and run.endswith("/mobilepreview"), f"the code reads {run!r}")
        with urllib.request.urlopen(urllib.request.Request(run, headers={"Referer": "Tavlo"}), timeout=60) as reply:
            served = reply.read()
        xh.expect(served == project.read_bytes(), "the served bytes differ from the saved project")

        shot = xh.settled_screenshot(window)
        shot.save(output / "phone-preview.png")
        # The close button is the toolbar row's last picture, at the panel's top right.
        right, top = shot.width - 300, shot.height - 80 - PANEL_H
        program.click(window, right - 4 - 12, top + 1 + 14)

        def refused():
            try:
                urllib.request.urlopen(urllib.request.Request(run, headers={"Referer": "Tavlo"}), timeout=10)
                return False
            except (urllib.error.URLError, ConnectionError, OSError):
                return True

        xh.wait_until(refused, what="the server to stop after closing the panel")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing the window failed")


if __name__ == "__main__":
    xh.main(body)
