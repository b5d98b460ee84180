"""The team project list in the real program on a private X server, against
the team service run as its own process (team_service), signed in as Ann.

Ann has uploaded "Shop" and keeps a never-uploaded copy "Draft" (both made by
team_peer). The main menu's team submenu "Open collaboration project..."
shows the list with the local row and the service's (its picture kept).
Opened again while the service answers the list with an HTML page, the local
row stays and a toast tells the failure (its picture kept).

Usage: team_list_window_check.py PROGRAM TEAM_SERVICE TEAM_PEER [SCREENSHOT_FOLDER]
"""

import queue
import subprocess
import sys
import threading
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

# Where things stand with the test fonts: the menus in a window of the
# program's start size; in the list, the first row's band (the selected row's
# colour) and the second row's text band; pixels of the toast in the middle.
MAIN_MENU_BUTTON = (18, 25)
TEAM_SUBMENU = (90, 148)
OPEN_ENTRY = (407, 170)
FIRST_ROW = ((600, 125), (600, 145))
FIRST_ROW_TEXT = (25, 400, 128, 144)
SECOND_ROW_TEXT = (25, 400, 168, 184)
TOAST = (76, 76, 76)
TOAST_PIXELS = ((470, 300), (610, 350), (750, 300))


def peer(session, peer_program, *args):
    env = session.environment()
    env["QT_QPA_PLATFORM"] = "offscreen"
    done = subprocess.run([str(peer_program), *args], env=env, capture_output=True, text=True, timeout=300)
    print("$ team_peer %s\n%s%s" % (" ".join(args), done.stdout, done.stderr))
    return done.returncode, done.stdout.splitlines()


def value(lines, key):
    for line in lines:
        if line.startswith(key + " "):
            return line[len(key) + 1:]
    return None


def open_list(program, window):
    """Opens "Open collaboration project..." from the main menu's team submenu."""
    shown = xh.settled_screenshot(window, "the window to paint")
    program.click(window, *MAIN_MENU_BUTTON)
    shown = xh.wait_screen_change(window, shown, "the main menu to open")
    program.click(window, *TEAM_SUBMENU)
    xh.wait_point_change(window, shown, OPEN_ENTRY, "the team submenu to open")
    program.click(window, *OPEN_ENTRY)
    return program.find_window("^My collaboration projects$")


def first_row(shot):
    # The selected row's band is reddish (a gradient); the empty list is white.
    return all(shot.pixel(*at)[0] - shot.pixel(*at)[1] >= 8 for at in FIRST_ROW)


def row_text(shot, band):
    left, right, top, bottom = band
    return sum(1 for y in range(top, bottom) for x in range(left, right) if max(shot.pixel(x, y)) < 120)


def close(program, dialog):
    program.send_keys(dialog, "Escape")
    xh.wait_until(lambda: dialog not in xh.visible_windows(), what="the list to close")


def body(args):
    xh.expect(len(args) in (3, 4), __doc__)
    program_path, service_program, peer_program = (Path(a).resolve() for a in args[:3])
    shots = Path(args[3]) if len(args) == 4 else None
    if shots is not None:
        shots.mkdir(parents=True, exist_ok=True)
    with xh.Session() as session:
        server = subprocess.Popen([str(service_program), "--login", "ann@example.org", "pw-1", "tok-x", "tok-x:7:Ann:owner"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=session.environment(), text=True)
        try:
            first = server.stdout.readline().split()
            xh.expect(first[:1] == ["port"], "the service printed %r" % first)
            # The service prints a line per request; they are read so that it never waits on a full pipe.
            threading.Thread(target=lambda: [None for _ in server.stdout], daemon=True).start()
            api = "http://127.0.0.1:%s/v6" % first[1]
            session.write(session.XDG_DATA_HOME / "Tavlo2" / "services.ini", "[services]\nApiBase=%s\n" % api)
            ann = ["--api", api, "--token", "tok-x", "--user", "7"]
            code, lines = peer(session, peer_program, "new", "Shop", "--user", "7")
            xh.expect(code == 0, "Ann makes Shop")
            code, lines = peer(session, peer_program, "sync", value(lines, "file"), *ann)
            xh.expect(code == 0 and "toast Upload successfully." in lines, "Ann uploads Shop")
            code, lines = peer(session, peer_program, "new", "Draft", "--user", "7")
            xh.expect(code == 0, "Ann makes Draft")

            program = session.start(program_path)
            window = program.find_window("^Tavlo$")
            program.new_project(window)
            xh.settled_screenshot(window, "the project to show")

            # The local copy's row first (selected), then the service's project.
            dialog = open_list(program, window)
            listed = xh.wait_until(
                lambda: (lambda shot: shot if first_row(shot) and row_text(shot, SECOND_ROW_TEXT) > 20 else None)(
                    xh.settled_screenshot(dialog, "the list to paint")),
                what="the local row and the service's row")
            if shots is not None:
                listed.save(shots / "team_project_list.png")
            close(program, dialog)

            # A list that is no JSON: the local row stays, a toast tells the failure, no second row.
            server.stdin.write("list-not-json\n")
            server.stdin.flush()
            dialog = open_list(program, window)
            # The toast shows for a short time: a few of its pixels are looked at, not the whole window.
            failed = xh.wait_until(
                lambda: (lambda shot: shot if all(shot.pixel(*at) == TOAST for at in TOAST_PIXELS) else None)(
                    xh.screenshot(dialog)),
                what="the failure's toast")
            if shots is not None:
                failed.save(shots / "team_project_list_failed.png")
            xh.expect(row_text(failed, FIRST_ROW_TEXT) > 20, "the local row went with the failed list")
            kept = xh.settled_screenshot(dialog, "the list to paint")
            xh.expect(row_text(kept, FIRST_ROW_TEXT) > 20 and row_text(kept, SECOND_ROW_TEXT) == 0,
                      "the local row went, or a second row shows, after the failed list")
            close(program, dialog)
        finally:
            server.stdin.close()
            try:
                server.wait(timeout=30)
            except subprocess.TimeoutExpired:
                server.kill()


xh.main(body)
