"""Style libraries in the real program on a private X server, against the
style library service run as its own process: the logged-in user presses the
style panel's sync button; the service's library "Brand" comes down and the
result alert says "Sync successfully.". Then a service whose package index
root "id" is "../x": the library comes down under a new identifier of its own
and nothing is written beside the account folder. The list dialog's picture is kept
for the developer.

Usage: style_window_check.py PROGRAM STAND_IN [SCREENSHOT_FOLDER]
"""

import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "cloud"))
import window_check_support as wc  # noqa: E402
from window_check_support import xh  # noqa: E402

USER = ["--user", "designer@example.org", "pw-1", "tok-x"]
BAR = (0xB9, 0xB9, 0xB9)
STRIP = (0xEE, 0xEE, 0xEE)


def run_service(session, stand_in, *extra):
    server = subprocess.Popen([str(stand_in)] + USER + list(extra), stdout=subprocess.PIPE,
                              env=session.environment(), text=True)
    api = server.stdout.readline().strip()
    xh.expect(api.startswith("http://127.0.0.1:"), "the stand-in printed %r" % api)
    session.write(session.XDG_DATA_HOME / "Tavlo2" / "services.ini", "[services]\nApiBase=%s\n" % api)
    return server


def tree(folder):
    if not folder.exists():
        return []
    return sorted((str(p.relative_to(folder)), p.read_bytes() if p.is_file() else b"") for p in folder.rglob("*"))


def try_sync_button(window):
    try:
        return sync_button(window)
    except xh.CheckFailed:
        return None


def sync_button(window):
    """The sync button: left of the new-library and manager buttons at the
    right end of the style panel's bar, whose grey line runs under it. The
    panel is told apart from the page's properties, whose headings are
    underlined in the same grey, by its foot: a light strip over a grey line
    as wide as the bar's."""
    shot = xh.settled_screenshot(window, "the window to paint")

    def grey_run(y):
        run = [x for x in range(shot.width // 2, shot.width) if shot.pixel(x, y)[:3] == BAR]
        return (run[0], run[-1]) if len(run) > 150 and run[-1] - run[0] + 1 == len(run) else None

    for y in range(60, shot.height // 2):
        bar = grey_run(y)
        if bar is None:
            continue
        middle = (bar[0] + bar[1]) // 2
        for foot in range(y + 30, shot.height - 1):
            if (shot.pixel(middle, foot)[:3] == BAR and all(shot.pixel(middle, foot - k)[:3] == STRIP for k in range(1, 5))
                    and grey_run(foot) == bar):
                return bar[1] - 10 - 22 - 2 - 24 - 2 - 11, y - 12
    raise xh.CheckFailed("the style panel's bar was not found")


def sync_once(session, program_path, project, stand_in, shots, name, manager_shot, minimise_outline, *extra):
    server = run_service(session, stand_in, *extra)
    try:
        program = session.start(program_path, [str(project)])
        window = program.find_window("^styled$")
        # Selecting the project's button shows the style panel on the property page.
        program.click(window, 468, 184)
        if minimise_outline:
            # At the start size the style panel shows only with the room the
            # property title's button gives by minimising the outline pane;
            # the next start keeps it minimised.
            shown = xh.settled_screenshot(window, "the button's properties")
            program.click(window, 1185, 65)
            xh.wait_screen_change(window, shown, "the outline pane to shrink")
        x, y = xh.wait_until(lambda: try_sync_button(window), what="the style panel's bar")
        program.click(window, x, y)
        alert = program.find_window("^Prompt$")
        if shots is not None:
            xh.settled_screenshot(alert, "the alert to paint").save(shots / name)
        program.send_keys(alert, "Return")
        xh.wait_until(lambda: alert not in xh.visible_windows(), what="the alert to close")
        if manager_shot is not None:
            # The manager button, right of the new-library button.
            program.click(window, x + 50, y)
            dialog = program.find_window("^Manage style library$")
            xh.settled_screenshot(dialog, "the list dialog to paint").save(manager_shot)
            program.send_keys(dialog, "Escape")
            xh.wait_until(lambda: dialog not in xh.visible_windows(), what="the list dialog to close")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "the program did not end with 0")
    finally:
        server.terminate()
        server.wait(timeout=30)


def body(args):
    program_path, stand_in, shots = wc.arguments(args, __doc__)
    if shots is not None:
        shots.mkdir(parents=True, exist_ok=True)
    with xh.Session() as session:
        blank = wc.blank_project(session, program_path)
        project = blank.with_name("styled.tvlp")
        xh.add_page_controls(blank, project, '<control controlID="B1" controlTypeID="Button" x="24" y="24" '
                                              'w="120" h="48" zOrder="0"/>')
        libraries = session.XDG_DATA_HOME / "Tavlo2" / "comStyleLibrarys"
        sync_once(session, program_path, project, stand_in, shots, "style_sync_alert.png",
                  shots / "style_list_dialog.png" if shots is not None else None, True, "--library", "Brand")
        accounts = [p for p in libraries.iterdir() if p.is_dir()]
        xh.expect(len(accounts) == 1, "account folders: %r" % accounts)
        index = (accounts[0] / "index.xml").read_text(encoding="utf-8")
        xh.expect('name="Brand"' in index, "the library did not come down: %s" % index)
        sync_once(session, program_path, project, stand_in, shots, "style_sync_refused.png", None, False,
                  "--library", "Evil", "--root-id", "../x")
        after = tree(libraries)
        # A fresh service holds only the refused library: it came under a new
        # identifier of its own (the libraries the service lost went, as
        # unmodified ones do).
        folders = sorted({e[0].split("/")[1] for e in after if e[0].count("/") == 3 and e[0].endswith("styles/s1.xml")})
        xh.expect(len(folders) == 1, "library folders with the style: %r" % folders)
        xh.expect(re.fullmatch(r"[0-9a-f-]{36}", folders[0]) is not None, "its folder is %r" % folders[0])
        xh.expect(not (libraries / "x").exists() and not (accounts[0].parent.parent / "x").exists(),
                  "an entry was written outside the account folder")
        index = (accounts[0] / "index.xml").read_text(encoding="utf-8")
        xh.expect("../x" not in index, "the unsafe identifier reached the index")


xh.main(body)
