"""Team management in the real program on a private X server, against the
team service run as its own process (team_service), signed in as the team's
owner.

The toolbar's team button ("My team") shows the window "Team management"
listing the service's members (its picture kept); choosing "Guest" in the
selected member's role box changes that member's role on the service, which
prints its member table. Opened again while the member list answers without
"payload", the window shows the failure and no rows (its picture kept).

Usage: team_members_window_check.py PROGRAM TEAM_SERVICE [SCREENSHOT_FOLDER]
"""

import queue
import subprocess
import sys
import threading
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

# The members' avatar circles, and the toast's background.
AVATAR = (154, 203, 91)
TOAST = (76, 76, 76)
# Where things stand with the test fonts: the toolbar's team button in the
# main window; in "Team management" each row's avatar (Ann, Bo, Cy) and the
# role box of the selected row.
TEAM_BUTTON = (642, 25)
ROW_AVATARS = ((57, 145), (57, 193), (57, 241))
BO_ROW = (400, 193)
ROLE_BOX = (695, 193)
# Pixels of the failure's toast, which stands in the middle of the window.
TOAST_PIXELS = ((240, 300), (390, 345), (540, 300))


class Service:
    """team_service with its printed lines read as they come."""

    def __init__(self, session, program, *users):
        self.process = subprocess.Popen([str(program), "--login", "ann@example.org", "pw-1", "tok-x", *users],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=session.environment(),
                                        text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        first = self.next_line(lambda line: True, "the service's port")
        xh.expect(first.startswith("port "), "the service printed %r" % first)
        self.api = "http://127.0.0.1:%s/v6" % first.split()[1]

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))

    def next_line(self, wanted, what, timeout=xh.TIMEOUT):
        def take():
            try:
                line = self.lines.get(timeout=0.2)
            except queue.Empty:
                return None
            return line if wanted(line) else None
        return xh.wait_until(take, timeout, what)

    def tell(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def members(self):
        """The member table: id -> (name, role, team)."""
        self.tell("members")
        table = {}
        while True:
            line = self.next_line(lambda text: text.startswith("member"), "the member table")
            if line == "members end":
                return table
            _, ident, name, role, team = line.split()
            table[int(ident)] = (name, role, int(team))

    def close(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()


def toast_shown(dialog):
    shot = xh.screenshot(dialog)
    return shot if all(shot.pixel(*at) == TOAST for at in TOAST_PIXELS) else None


def all_rows(dialog):
    shot = xh.settled_screenshot(dialog, "Team management to paint")
    return shot if all(shot.pixel(*at) == AVATAR for at in ROW_AVATARS) else None


def body(args):
    xh.expect(len(args) in (2, 3), __doc__)
    program_path, service_program = (Path(a).resolve() for a in args[:2])
    shots = Path(args[2]) if len(args) == 3 else None
    if shots is not None:
        shots.mkdir(parents=True, exist_ok=True)
    with xh.Session() as session:
        service = Service(session, service_program, "tok-x:7:Ann:owner", "tb:22:Bo:member", "tc:23:Cy:admin")
        try:
            session.write(session.XDG_DATA_HOME / "Tavlo2" / "services.ini", "[services]\nApiBase=%s\n" % service.api)
            program = session.start(program_path)
            window = program.find_window("^Tavlo$")
            program.new_project(window)
            xh.settled_screenshot(window, "the project to show")

            # "My team" lists the service's members.
            program.click(window, *TEAM_BUTTON)
            dialog = program.find_window("^Team management$")
            xh.expect(service.members() == {7: ("Ann", "owner", 1), 22: ("Bo", "member", 1), 23: ("Cy", "admin", 1)},
                      "the service's members")
            listed = xh.wait_until(lambda: all_rows(dialog), what="a row for each of the three members")
            if shots is not None:
                listed.save(shots / "team_management.png")

            # "Guest" in Bo's role box makes Bo a guest on the service.
            program.click(dialog, *BO_ROW)
            shown = xh.wait_screen_change(dialog, listed, "Bo's row to show its boxes")
            program.click(dialog, *ROLE_BOX)
            shown = xh.wait_screen_change(dialog, shown, "the role box to open")
            if shots is not None:
                shown.save(shots / "team_management_role_box.png")
            # The box opens on Bo's role, "Member"; "Guest" is the next entry.
            program.send_keys(dialog, "Down", "Return")
            xh.wait_until(lambda: service.members()[22][1] == "guest", what="Bo to be a guest on the service")
            xh.expect(service.members() == {7: ("Ann", "owner", 1), 22: ("Bo", "guest", 1), 23: ("Cy", "admin", 1)},
                      "only Bo's role changed")
            program.send_keys(dialog, "Escape")
            xh.wait_until(lambda: dialog not in xh.visible_windows(), what="Team management to close")

            # A member list without "payload": the failure shows, and no rows.
            service.tell("members-without-payload")
            program.click(window, *TEAM_BUTTON)
            dialog = program.find_window("^Team management$")
            # The toast shows for a short time: a few of its pixels are looked at, not the whole window.
            failed = xh.wait_until(lambda: toast_shown(dialog), what="the failure to show")
            if shots is not None:
                failed.save(shots / "team_management_failed.png")
            xh.expect(not any(failed.pixel(*at) == AVATAR for at in ROW_AVATARS), "a row shows after the failure")
            xh.expect(xh.find_colour(dialog, AVATAR, step=1, least=1) is None, "an avatar shows after the failure")
            program.send_keys(dialog, "Escape")
            xh.wait_until(lambda: dialog not in xh.visible_windows(), what="Team management to close")
        finally:
            service.close()


xh.main(body)
