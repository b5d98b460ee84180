"""The personal cloud in the real program on a private X server: a logged-in
user opens a project and presses Ctrl+F5; the service (the cloud stand-in,
run as its own process) has never seen the project, so the sync dialog offers
the upload. Its picture is kept for the developer; Escape cancels it and the
project file stays byte for byte, with nothing uploaded.

Usage: cloud_window_check.py PROGRAM STAND_IN [SCREENSHOT_FOLDER]
"""

import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402


def body(args):
    xh.expect(len(args) in (2, 3), __doc__)
    program_path, stand_in = (Path(a).resolve() for a in args[:2])
    shots = Path(args[2]) if len(args) == 3 else None
    with xh.Session() as session:
        project = session.root / "shop.tvlp"
        session.save_blank_project(program_path, project)
        before = project.read_bytes()
        server = subprocess.Popen([str(stand_in), "--user", "designer@example.org", "pw-1", "tok-x"],
                                  stdout=subprocess.PIPE, env=session.environment(), text=True)
        try:
            api = server.stdout.readline().strip()
            xh.expect(api.startswith("http://127.0.0.1:"), "the stand-in printed %r" % api)
            session.write(session.XDG_DATA_HOME / "Tavlo2" / "services.ini", "[services]\nApiBase=%s\n" % api)
            program = session.start(program_path, [str(project)])
            window = program.find_window("^shop$")
            dialog = program.open_by_keys(window, ["ctrl+F5"], "^Upload$")
            shot = xh.settled_screenshot(dialog, "the sync dialog to paint")
            xh.expect(shot.width > 400 and shot.height > 150, "the sync dialog is %dx%d" % (shot.width, shot.height))
            if shots is not None:
                shots.mkdir(parents=True, exist_ok=True)
                shot.save(shots / "cloud_sync_dialog.png")
            program.send_keys(dialog, "Escape")
            xh.wait_until(lambda: dialog not in xh.visible_windows(), what="the sync dialog to close")
            program.close_window(window)
            xh.expect(program.wait_exit() == 0, "the program did not end with 0")
            xh.expect(project.read_bytes() == before, "the project file changed")
        finally:
            server.terminate()
            server.wait(timeout=30)


xh.main(body)
