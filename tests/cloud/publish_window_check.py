"""Publishing in the real program on a private X server: a logged-in user opens
a phone project, opens the main menu by its button and picks publish and share
in the cloud submenu. The project goes up (the cloud stand-in, run as its own
process, has never seen it), is published, and the result dialog shows; its
picture is kept for the developer and zbarimg reads its QR code as the share
address the service gave.

Usage: publish_window_check.py PROGRAM STAND_IN [SCREENSHOT_FOLDER]
"""

import subprocess

import window_check_support as wc
from window_check_support import xh

# Publish and share, in the cloud submenu that opens beside the main menu.
PUBLISH_ENTRY = (340, 192)


def body(args):
    program_path, stand_in, shots = wc.arguments(args, __doc__)
    with xh.Session() as session:
        project = wc.blank_project(session, program_path)
        with wc.stand_in_service(session, stand_in) as api:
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
            menu = xh.wait_screen_change(window, main, what="the main menu to open")
            program.click(window, 45, 170)
            submenu = xh.wait_point_change(window, menu, PUBLISH_ENTRY, what="the cloud submenu to open")
            if shots is not None:
                submenu.save(shots / "publish_cloud_menu.png")
            program.click(window, *PUBLISH_ENTRY)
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


xh.main(body)
