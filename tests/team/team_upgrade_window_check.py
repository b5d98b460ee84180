"""The upgrade to a team project in the real program on a private X server,
against the team service run as its own process (team_service), with the
user signed in.

The main menu's "Collaboration project" submenu offers "Upgrade to
collaboration project..."; Yes converts the open personal project (the
question and the success message, their pictures kept): the window shows the
team title "{ shop }", the page's lock is the user's (green, so the page is
editable), the copy lands in the team copies folder as "shop_<GUID>_.tvlt",
and the personal file stays byte for byte.

Usage: team_upgrade_window_check.py PROGRAM TEAM_SERVICE [SCREENSHOT_FOLDER]
"""

import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

MINE = (60, 179, 113)
# Where the menus stand in a window of the program's start size, with the test fonts.
MAIN_MENU_BUTTON = (18, 25)
TEAM_SUBMENU = (90, 148)
UPGRADE_ENTRY = (425, 280)
# The Yes button of the question, in the question's own window.
YES_BUTTON = (458, 237)


def body(args):
    xh.expect(len(args) in (2, 3), __doc__)
    program_path, service_program = (Path(a).resolve() for a in args[:2])
    shots = Path(args[2]) if len(args) == 3 else None
    if shots is not None:
        shots.mkdir(parents=True, exist_ok=True)
    with xh.Session() as session:
        server = subprocess.Popen([str(service_program), "--login", "designer@example.org", "pw-1", "tok-x",
                                   "tok-x:7:Ann"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=session.environment(), text=True)
        try:
            first = server.stdout.readline().split()
            xh.expect(first[:1] == ["port"], "the service printed %r" % first)
            session.write(session.XDG_DATA_HOME / "Tavlo2" / "services.ini",
                          "[services]\nApiBase=http://127.0.0.1:%s/v6\n" % first[1])
            project = session.root / "projects" / "shop.tvlp"
            project.parent.mkdir()
            session.save_blank_project(program_path, project)
            before = project.read_bytes()

            program = session.start(program_path, [str(project)])
            window = program.find_window("^shop$")
            # Each click waits for the menu it opens to show.
            shown = xh.settled_screenshot(window, "the window to paint")
            program.click(window, *MAIN_MENU_BUTTON)
            shown = xh.wait_screen_change(window, shown, "the main menu to open")
            program.click(window, *TEAM_SUBMENU)
            shown = xh.wait_point_change(window, shown, UPGRADE_ENTRY, "the team submenu to open")
            if shots is not None:
                shown.save(shots / "team_upgrade_menu.png")
            program.click(window, *UPGRADE_ENTRY)
            question = program.find_window("^Prompt$")
            shot = xh.settled_screenshot(question, "the question to paint")
            if shots is not None:
                shot.save(shots / "team_upgrade_question.png")
            program.click(question, *YES_BUTTON)
            xh.wait_until(lambda: question not in xh.visible_windows(), what="the question to close")
            done = program.find_window("^Prompt$")
            shot = xh.settled_screenshot(done, "the success message to paint")
            if shots is not None:
                shot.save(shots / "team_upgrade_done.png")
            program.send_keys(done, "Return")
            xh.wait_until(lambda: done not in xh.visible_windows(), what="the success message to close")

            program.wait_title(window, "{ shop }")
            found = []
            xh.wait_until(lambda: found.append(xh.find_colour(window, MINE, step=1, least=10)) or found[-1] is not None,
                          what="the page's lock to be the user's")
            if shots is not None:
                xh.settled_screenshot(window, "the window to paint").save(shots / "team_upgraded_window.png")
            copies = list((session.XDG_DATA_HOME / "Tavlo2" / "enterprise").glob("*.tvlt"))
            xh.expect(len(copies) == 1 and re.fullmatch(r"shop_[0-9A-F-]{36}_\.tvlt", copies[0].name) is not None,
                      "the team copy is %s" % [c.name for c in copies])
            xh.expect(b"<enterprise" in xh.read_project(copies[0])["Main.tvlk"], "the copy holds the team data")
            xh.expect(project.read_bytes() == before, "the personal file changed")
            program.close_window(window)
            xh.wait_until(lambda: not program.running() or xh.visible_windows("^Prompt$"), what="the close")
            for question in xh.visible_windows("^Prompt$") if program.running() else ():
                program.send_keys(question, "Escape")
            xh.expect(program.wait_exit() == 0, "the program did not end with 0")
        finally:
            server.stdin.close()
            try:
                server.wait(timeout=30)
            except subprocess.TimeoutExpired:
                server.kill()


xh.main(body)
