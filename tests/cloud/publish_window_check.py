"""Publishing in the real program on a private X server: a logged-in user opens
a phone project, opens the main menu by its button and picks publish and share
in the cloud submenu. The project goes up (the cloud stand-in, run as its own
process, has never seen it), is published, and the result dialog shows; its
picture is kept for the developer and zbarimg reads its QR code as the share
address the service gave.

Usage: publish_window_check.py PROGRAM STAND_IN [SCREENSHOT_FOLDER]
"""

import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402


def body(args):
    xh.expect(len(args) in (2, 3), __doc__)
    program_path, stand_in = (Path(a).resolve() for a in args[:2])
    shots = Path(args[2]) if len(args) == 3 else None
    with xh.Session() as session:
        project = session.root / "projects" / "shop.tvlp"
        project.parent.mkdir()
        session.save_blank_project(program_path, project)
        server = subprocess.Popen([str(stand_in), "--user", "designer@example.org", "pw-1", "tok-x"],
                                  stdout=subprocess.PIPE, env=session.environment(), text=True)
        try:
            api = server.stdout.readline().strip()
            xh.expect(api.startswith("http://127.0.0.1:"), "the stand-in printed %r" % api)
            session.write(session.XDG_DATA_HOME / "Tavlo2" / "services.ini", "[services]\nApiBase=%s\n" % api)
            program = session.start(program_path, [str(project)])
            window = program.find_window("^shop$")
            main = xh.settled_screenshot(window, "the window to paint")
            if shots is not None:
                shots.mkdir(parents=True, exist_ok=True)
                main.save(shots / "publish_main_window.png")
            # The main menu's button sits at the window's top left corner.
            program.click(window, 18, 25)
            # The cloud submenu, then its second entry, publish and share.
            # The menu shows under its button; its cloud row opens the submenu.
            xh.wait_screen_change(window, main, what="the main menu to open")
            program.click(window, 45, 170)
            time.sleep(1)  # the submenu's open delay, a Qt style constant
            if shots is not None:
                xh.screenshot(window).save(shots / "publish_cloud_menu.png")
            program.click(window, 340, 192)
            result = program.find_window("^Prompt$")
            shot = xh.settled_screenshot(result, "the result dialog to paint")
            if shots is not None:
                shot.save(shots / "publish_result_dialog.png")
            picture = (shots if shots is not None else session.root) / "publish_result_dialog.png"
            if shots is None:
                shot.save(picture)
            read = subprocess.run(["zbarimg", "--raw", "-q", str(picture)], capture_output=True, text=True, timeout=60)
            xh.expect(read.stdout.strip().startswith(api[:-3] + "/p/"), "the QR code reads %r" % read.stdout)
            program.send_keys(result, "Escape")
            xh.wait_until(lambda: result not in xh.visible_windows(), what="the result dialog to close")
            program.close_window(window)
        finally:
            server.terminate()
            server.wait(timeout=30)


xh.main(body)
