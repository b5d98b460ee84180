"""Team projects in the real program on a private X server, against the team
service run as its own process (team_service) and members driven by team_peer.

Locks: Ann uploads "Team" and hands its page Second to Bo. The program, signed
in as Ann, opens her copy: the tree shows Home as hers (green lock) and Second
as Bo's (red lock); Bo's page, opened, stays covered by the lock layer, whose
panel a click brings up. A click on Home's lock icon gives the page back (the
end-of-editing prompt), a second click takes it again (the start-of-editing
prompt, its picture kept); Bo's lock of Home is then refused naming Ann.
The team submenu's "Publish and share..." shows where the project lives.

Sync: with the check answered by an HTML page, a click on the sync button
(its badge shows the changes to send) brings the alert, and the file stays as
it was; with the service whole again, the click brings the sync dialog (its
picture kept), which Escape cancels, the file again as it was.

Usage: team_window_check.py PROGRAM TEAM_SERVICE TEAM_PEER [SCREENSHOT_FOLDER]
"""

import contextlib
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

MINE = (60, 179, 113)
OTHERS = (240, 77, 77)
BADGE = (253, 236, 236)
# The lock layer's panel shows its lock in this colour while another member holds the page.
HELD_PANEL_ICON = (253, 84, 2)
PAGE_AREA = (580, 350)
# Where the menus stand in a window of the program's start size, with the test fonts.
MAIN_MENU_BUTTON = (18, 25)
TEAM_SUBMENU = (90, 148)
PUBLISH_ENTRY = (381, 214)


@contextlib.contextmanager
def team_service(session, service_program, *extra):
    """The service with Ann signed in for the program; yields its API base."""
    server = subprocess.Popen([str(service_program), "--login", "designer@example.org", "pw-1", "tok-x",
                               "tok-x:7:Ann", "tb:22:Bo", *extra],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=session.environment(), text=True)
    try:
        first = server.stdout.readline().split()
        xh.expect(first[:1] == ["port"], "the service printed %r" % first)
        api = "http://127.0.0.1:%s/v6" % first[1]
        session.write(session.XDG_DATA_HOME / "Tavlo2" / "services.ini", "[services]\nApiBase=%s\n" % api)
        yield api, server
    finally:
        server.stdin.close()
        try:
            server.wait(timeout=30)
        except subprocess.TimeoutExpired:
            server.kill()


def peer(session, peer_program, root, *args):
    env = session.environment()
    env["QT_QPA_PLATFORM"] = "offscreen"
    if root is not None:
        env.update(XDG_DATA_HOME=str(root), XDG_CONFIG_HOME=str(root / "config"))
    done = subprocess.run([str(peer_program), *args], env=env, capture_output=True, text=True, timeout=300)
    print("$ team_peer %s\n%s%s" % (" ".join(args), done.stdout, done.stderr))
    return done.returncode, done.stdout.splitlines()


def value(lines, key):
    for line in lines:
        if line.startswith(key + " "):
            return line[len(key) + 1:]
    return None


def wait_colour(window, rgb, what):
    found = []
    xh.wait_until(lambda: found.append(xh.find_colour(window, rgb, step=1, least=10)) or found[-1] is not None,
                  what=what)
    return found[-1]


def answer_prompt(program, expected, shots, name):
    prompt = program.find_window("^Prompt$")
    shot = xh.settled_screenshot(prompt, "the prompt to paint")
    xh.expect(shot.width > 300, "the prompt is %dx%d" % (shot.width, shot.height))
    if shots is not None:
        shot.save(shots / name)
    program.send_keys(prompt, "Return")
    xh.wait_until(lambda: prompt not in xh.visible_windows(), what=expected + " to close")


def locks(session, program_path, api, peer_program, shots):
    ann = ["--api", api, "--token", "tok-x", "--user", "7"]
    bo = ["--api", api, "--token", "tb", "--user", "22"]
    code, lines = peer(session, peer_program, None, "new", "Team", "--user", "7")
    xh.expect(code == 0, "Ann makes the project")
    code, lines = peer(session, peer_program, None, "sync", value(lines, "file"), *ann)
    xh.expect(code == 0 and "toast Upload successfully." in lines, "Ann uploads the project")
    copy = Path(value(lines, "file"))
    code, lines = peer(session, peer_program, None, "unlock", str(copy), "--page", "Second", *ann)
    xh.expect("holder Second 0" in lines, "Ann gives Second back")
    bo_root = session.root / "bo"
    bo_copy = bo_root / "Tavlo2" / "enterprise" / copy.name
    bo_copy.parent.mkdir(parents=True)
    bo_copy.write_bytes(copy.read_bytes())
    code, lines = peer(session, peer_program, bo_root, "lock", str(bo_copy), "--page", "Second", *bo)
    xh.expect("holder Second 22" in lines, "Bo takes Second")

    program = session.start(program_path, [str(copy)])
    window = program.find_window("Team")
    home = wait_colour(window, MINE, "Home's green lock")
    wait_colour(window, OTHERS, "Second's red lock, Bo's")
    if shots is not None:
        xh.settled_screenshot(window, "the window to paint").save(shots / "team_locks_window.png")

    # Bo's page opened: a click on it shows the lock layer's panel, its lock orange.
    second = wait_colour(window, OTHERS, "Second's red lock")
    program.click(window, second[0] - 150, second[1])
    program.click(window, *PAGE_AREA)
    wait_colour(window, HELD_PANEL_ICON, "the lock layer's panel over Bo's page")
    if shots is not None:
        xh.settled_screenshot(window, "the window to paint").save(shots / "team_page_held_by_other.png")
    program.click(window, home[0] - 150, home[1])

    program.click(window, *home)
    answer_prompt(program, "the end-of-editing prompt", None, None)
    xh.wait_until(lambda: xh.find_colour(window, MINE, step=1, least=10) is None, what="Home's lock to go")
    program.click(window, *home)
    answer_prompt(program, "the start-of-editing prompt", shots, "team_lock_prompt.png")
    wait_colour(window, MINE, "Home's green lock again")

    code, lines = peer(session, peer_program, bo_root, "lock", str(bo_copy), "--page", "Home", *bo)
    xh.expect('toast "Home" is being edited by Ann.' in lines, "Bo's lock of Home is refused naming Ann")

    # In step with the service: the team submenu publishes at once.
    shown = xh.settled_screenshot(window, "the window to paint")
    program.click(window, *MAIN_MENU_BUTTON)
    shown = xh.wait_screen_change(window, shown, "the main menu to open")
    program.click(window, *TEAM_SUBMENU)
    xh.wait_point_change(window, shown, PUBLISH_ENTRY, "the team submenu to open")
    program.click(window, *PUBLISH_ENTRY)
    result = program.find_window("^Prompt$")
    shot = xh.settled_screenshot(result, "the publish result to paint")
    xh.expect(shot.width > 400 and shot.height > 200, "the publish result is %dx%d" % (shot.width, shot.height))
    if shots is not None:
        shot.save(shots / "team_publish_result.png")
    program.send_keys(result, "Escape")
    xh.wait_until(lambda: result not in xh.visible_windows(), what="the publish result to close")
    close_declining(program, window)
    return copy


def close_declining(program, window):
    """Closes the window; a team close question (sync first?) is answered No."""
    program.close_window(window)
    xh.wait_until(lambda: not program.running() or xh.visible_windows("^Prompt$"), what="the close")
    for question in xh.visible_windows("^Prompt$") if program.running() else ():
        program.send_keys(question, "Escape")
    xh.expect(program.wait_exit() == 0, "the program did not end with 0")


def click_sync_button(program, window):
    badge = wait_colour(window, BADGE, "the sync button's badge")
    # The badge sits on the button's top right corner.
    program.click(window, badge[0] - 8, badge[1] + 10)


def tell(server, line):
    server.stdin.write(line + "\n")
    server.stdin.flush()


def sync(session, program_path, server, peer_program, copy, shots):
    # A change to send: the check finds it, the badge shows it.
    code, _ = peer(session, peer_program, None, "edit", str(copy), "--page", "Home", "--text", "changed")
    xh.expect(code == 0, "Ann edits Home")
    before = copy.read_bytes()
    tell(server, "broken-check")
    program = session.start(program_path, [str(copy)])
    window = program.find_window("Team")
    click_sync_button(program, window)
    alert = program.find_window("^Prompt$")
    if shots is not None:
        xh.settled_screenshot(alert, "the alert to paint").save(shots / "team_sync_failed_alert.png")
    program.send_keys(alert, "Return")
    xh.wait_until(lambda: alert not in xh.visible_windows(), what="the alert to close")
    close_declining(program, window)
    xh.expect(copy.read_bytes() == before, "a check that is no JSON changed the file")
    tell(server, "whole")
    program = session.start(program_path, [str(copy)])
    window = program.find_window("Team")
    click_sync_button(program, window)
    dialog = program.find_window("^Sync$")
    shot = xh.settled_screenshot(dialog, "the sync dialog to paint")
    xh.expect(shot.width > 300 and shot.height > 150, "the sync dialog is %dx%d" % (shot.width, shot.height))
    if shots is not None:
        shot.save(shots / "team_sync_dialog.png")
    program.send_keys(dialog, "Escape")
    xh.wait_until(lambda: dialog not in xh.visible_windows(), what="the sync dialog to close")
    close_declining(program, window)
    xh.expect(copy.read_bytes() == before, "a cancelled sync changed the file")


def body(args):
    xh.expect(len(args) in (3, 4), __doc__)
    program_path, service_program, peer_program = (Path(a).resolve() for a in args[:3])
    shots = Path(args[3]) if len(args) == 4 else None
    if shots is not None:
        shots.mkdir(parents=True, exist_ok=True)
    with xh.Session() as session, team_service(session, service_program) as (api, server):
        copy = locks(session, program_path, api, peer_program, shots)
        sync(session, program_path, server, peer_program, copy, shots)


xh.main(body)
