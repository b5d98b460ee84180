"""A run killed after a restore from the backups is noticed at the next start,
even while another instance of the program runs.

Usage: recovery_check.py PROGRAM [SCREENSHOT_FOLDER]

P.tvlp is saved and a backup of it lies in the backup folder. The program is
killed with P open; the next start shows the "not closed properly" notice,
whose Backups... button opens the backups of P: Return restores the selected
backup after "ok" is typed, the save dialog's Return and the question to
replace P write it over P, and P opens. A second instance started then shows
its start page without a notice, as P is open in the first. The first is
killed: the next start shows the notice although the second still runs, and
its OK leaves the start page; both then close with 0.

Then P opens in one instance and Q in a second one, and the first is killed:
the next start shows the notice although the second has opened a project
since and still runs.
"""

import sys
import zipfile
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

# The notice's buttons (Backups..., then OK).
BUTTON_RGB = (65, 199, 214)


def write_backup(session, project):
    """A backup of project as the program writes one: the project's entries and
    the property entry naming it, in the backup folder."""
    index = ET.fromstring(xh.read_project(project)["Main.tvlk"].decode("utf-8-sig"))
    project_id = index.get("ID")
    xh.expect(bool(project_id), "the project has no ID")
    folder = session.XDG_DATA_HOME / "Tavlo2" / "backup"
    folder.mkdir(parents=True, exist_ok=True)
    properties = (f"ProjectName={project.stem}\r\nProjectID={project_id}\r\nBackupMode=bmNormal\r\n"
                  f"BackupTime=2024-01-02 03:04:05 \r\nProjectPath={project}\r\n"
                  f"ProjectType=ptPersonalProject\r\n")
    backup = folder / f"{{{project_id}}}-{project.stem}-20240102030405.tvlbbak"
    with zipfile.ZipFile(project) as old, zipfile.ZipFile(backup, "w", zipfile.ZIP_DEFLATED) as new:
        for info in old.infolist():
            new.writestr(info, old.read(info.filename))
        new.writestr("Fesk.property", properties.encode("utf-8"))


def left_button(picture):
    """The centre of the leftmost button of the notice's button row."""
    for y in range(picture.height - 1, picture.height // 2, -1):
        xs = [x for x in range(picture.width) if picture.pixel(x, y) == BUTTON_RGB]
        if len(xs) > 40:
            end = next((a for a, b in zip(xs, xs[1:]) if b - a > 1), xs[-1])
            return (xs[0] + end) // 2, y
    raise xh.CheckFailed("the notice shows no buttons")


def recorded(session, path):
    return (session.settings() or {}).get("OpenProjectFilename") == str(path)


def kill(program):
    program.process.kill()
    program.process.wait()


def body(args):
    program_path, keep = xh.program_and_shots(args, __doc__)
    with xh.Session() as session:
        target = session.root / "P.tvlp"
        session.save_blank_project(program_path, target)
        other_project = session.root / "Q.tvlp"
        session.save_blank_project(program_path, other_project)
        write_backup(session, target)

        lost = session.start(program_path, [target])
        lost.find_window("^P$")
        xh.wait_until(lambda: recorded(session, target), what="P to be recorded as open")
        kill(lost)

        restoring = session.start(program_path)
        notice = restoring.find_window("^Prompt$")
        restoring.click(notice, *left_button(xh.settled_screenshot(notice, "the notice to paint")))
        backups = restoring.find_window("^Backups$")
        # Return restores once the backups are listed; until then it is not taken.
        confirm = restoring.open_by_keys(backups, ["Return"], "^Prompt$")
        restoring.type_text(confirm, "ok")
        restoring.send_keys(confirm, "Return")
        save = restoring.find_window("^Save As$")
        shown = xh.program_windows()
        restoring.send_keys(save, "Return")
        replace = xh.wait_until(lambda: xh.program_windows() - shown, what="the question to replace P")
        restoring.send_keys(next(iter(replace)), "alt+y")
        restoring.find_window("^P$")
        xh.wait_until(lambda: recorded(session, target), what="the restored P to be recorded as open")

        other = session.start(program_path)
        other_window = other.find_window("^Tavlo$|^Prompt$")
        xh.expect(other.window_title(other_window) == "Tavlo",
                  "a second instance offered a recovery of the project open in the first")

        kill(restoring)
        next_start = session.start(program_path)
        # The notice comes once the main window is shown: only a prompt tells.
        try:
            notice = next_start.find_window("^Prompt$")
        except xh.CheckFailed as missing:
            raise xh.CheckFailed("the start after the killed run showed no notice while another instance runs"
                                 f" ({missing})") from missing
        keep(xh.settled_screenshot(notice, "the notice to paint"), "recovery_notice.png")
        next_start.send_keys(notice, "Return")
        window = next(iter(xh.wait_until(lambda: xh.visible_windows("^Tavlo$") - {other_window},
                                         what="the next start's main window")))
        xh.wait_until(lambda: (session.settings() or {}).get("OpenProjectFilename") == "",
                      what="the record to be cleared once the notice was answered")

        for program, shown_window in ((next_start, window), (other, other_window)):
            program.close_window(shown_window)
            code = program.wait_exit()
            xh.expect(code == 0, f"closing {program.name} ended it with {code}")

        killed_beside_another_project(session, program_path, target, other_project)


def killed_beside_another_project(session, program_path, target, other_project):
    """P open in a killed instance is noticed while a second instance that
    opened Q afterwards still runs."""
    lost = session.start(program_path, [target])
    lost.find_window("^P$")
    xh.wait_until(lambda: recorded(session, target), what="P to be recorded as open")
    second = session.start(program_path, [other_project])
    second_window = second.find_window("^Q$")
    xh.wait_until(lambda: recorded(session, other_project), what="Q to be recorded as open")
    kill(lost)

    next_start = session.start(program_path)
    try:
        notice = next_start.find_window("^Prompt$")
    except xh.CheckFailed as missing:
        raise xh.CheckFailed("the start after the run killed with P open showed no notice while a second"
                             f" instance has Q open ({missing})") from missing
    next_start.send_keys(notice, "Return")
    window = next(iter(xh.wait_until(lambda: xh.visible_windows("^Tavlo$"), what="the next start's main window")))
    for program, shown_window in ((next_start, window), (second, second_window)):
        program.close_window(shown_window)
        code = program.wait_exit()
        xh.expect(code == 0, f"closing {program.name} ended it with {code}")


if __name__ == "__main__":
    xh.main(body)
