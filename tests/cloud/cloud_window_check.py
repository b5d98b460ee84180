"""The personal cloud in the real program on a private X server: a logged-in
user opens a project and presses Ctrl+F5; the service (the cloud stand-in,
run as its own process) has never seen the project, so the sync dialog offers
the upload. Its picture is kept for the developer; Escape cancels it and the
project file stays byte for byte, with nothing uploaded. Then a service whose
pulled patch holds an entry "../x": the dialog opens with the project, its
Download brings the merge error, and the file stays byte for byte with no
"x" beside its folder.

Usage: cloud_window_check.py PROGRAM STAND_IN [SCREENSHOT_FOLDER]
"""

import window_check_support as wc
from window_check_support import xh


def body(args):
    program_path, stand_in, shots = wc.arguments(args, __doc__)
    with xh.Session() as session:
        # In a folder of its own, so "../x" would land in the session's root.
        project = wc.blank_project(session, program_path)
        before = project.read_bytes()
        with wc.stand_in_service(session, stand_in):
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
        unsafe_pull(session, program_path, stand_in, project, before, shots)


def unsafe_pull(session, program_path, stand_in, project, before, shots):
    with wc.stand_in_service(session, stand_in, "--unsafe-pull"):
        program = session.start(program_path, [str(project)])
        window = program.find_window("^shop$")
        # The check on open finds cloud changes and offers the download.
        dialog = program.find_window("^Download$")
        if shots is not None:
            xh.settled_screenshot(dialog, "the download dialog to paint").save(shots / "cloud_download_dialog.png")
        # The first control takes the focus; Tab reaches Download, Space presses it.
        program.send_keys(dialog, "Tab", "space")
        prompt = program.find_window("^Prompt$")
        program.send_keys(prompt, "Return")
        xh.wait_until(lambda: prompt not in xh.visible_windows(), what="the merge error to close")
        program.send_keys(dialog, "Escape")
        xh.wait_until(lambda: dialog not in xh.visible_windows(), what="the download dialog to close")
        program.close_window(window)
        # The pull linked the project to the cloud, so the close asks whether
        # to synchronise the changed project first: No.
        question = program.find_window("^Prompt$")
        program.send_keys(question, "Escape")
        xh.expect(program.wait_exit() == 0, "the program did not end with 0")
        xh.expect(project.read_bytes() == before, "the project file changed")
        xh.expect(not (project.parent.parent / "x").exists(), "an entry was written outside the project")


xh.main(body)
