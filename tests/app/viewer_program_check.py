"""The viewer program, made by the real program and run from outside the build,
on a private X server.

Usage: viewer_program_check.py PROGRAM [SCREENSHOT_FOLDER]

A new project becomes a two-page phone project P.tvlp: on page 1 a blue shape
linked to page 2, page 2 filled red. The program opens P.tvlp; the toolbar's
export button, its menu's "Export app" and Return in the export dialog write
P-Linux.zip into the folder the settings name. Python reads the package: one
entry "P" with mode 0755 whose last 48 bytes are the trailer. It is unzipped
with `unzip` into a folder of its own and started with fresh user folders: it
shows page 1 at once (the blue shape), a click on the shape brings page 2
(red), Escape ends it with code 0, and its preview folder is gone.

The click comes as soon as page 1 shows: the viewer has no veil, so its page
must take presses at once.
"""

import json
import os
import stat
import struct
import subprocess
import sys
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402
from mobile_bars_check import as_phone  # noqa: E402
from preview_check import BLUE, RED, two_pages  # noqa: E402

# In a window of the program's own start size: the toolbar's export button.
EXPORT_BUTTON = (714, 25)


def check_package(package):
    """The package holds the program as "P", executable, with a whole trailer."""
    with zipfile.ZipFile(package) as archive:
        infos = archive.infolist()
        xh.expect([info.filename for info in infos] == ["P"], f"entries of the package: {archive.namelist()}")
        mode = infos[0].external_attr >> 16
        xh.expect(stat.S_IMODE(mode) == 0o755 and stat.S_ISREG(mode), f"mode of P: {oct(mode)}")
        with archive.open(infos[0]) as entry:
            size = infos[0].file_size
            entry.seek(size - 48)
            e, i, n, x, p, marker = struct.unpack("<6Q", entry.read(48))
    xh.expect(marker == 1234567890, f"marker {marker}")
    xh.expect(e + i + n + x + p + 48 == size, f"the parts {e} {i} {n} {x} {p} do not add up to {size}")
    xh.expect(n == 1 and x == 4, f"name and extension lengths {n} {x}")


def body(args):
    program_path, keep = xh.program_and_shots(args, __doc__)
    with xh.Session() as session:
        p0, p1, p = (session.root / name for name in ("P0.tvlp", "P1.tvlp", "P.tvlp"))
        out = session.root / "out"
        session.save_blank_project(program_path, p0)
        as_phone(p0, p1)
        two_pages(p1, p)
        settings = xh.wait_until(session.settings, what="the settings file")
        export = settings.setdefault("export", {})
        for key, value in (("IsAppAfterOpenFolder", False), ("IsAppExportWinApp", True), ("IsAppScopeAll", True)):
            export[key] = str(value) if isinstance(export.get(key), str) else value
        export["AppTargetDir"] = str(out)
        session.write(session.XDG_DATA_HOME / "Tavlo2" / "options2.fsko", json.dumps(settings))

        program = session.start(program_path, [p])
        window = program.find_window("^P$")
        keep(xh.settled_screenshot(window, what="the project to paint"), "viewer_editor.png")
        package = out / "P-Linux.zip"
        # Images, HTML, then the viewer program.
        keep(xh.export_from_menu(program, window, EXPORT_BUTTON, 3, "^Export to demo package$", package),
             "viewer_export_dialog.png")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "the program did not end with 0 after the export")
        check_package(package)

        # Outside the build, with user folders the program has never seen.
        with xh.Session() as viewer_session:
            place = viewer_session.root / "unpacked"
            place.mkdir()
            subprocess.run(["unzip", "-q", str(package), "-d", str(place)], check=True)
            viewer = place / "P"
            xh.expect(os.access(viewer, os.X_OK), "unzip did not keep the program executable")
            run = viewer_session.start(viewer, cwd=place)
            window = run.find_window("^P$")
            xh.wait_until(lambda: xh.find_colour(window, BLUE), what="page 1's blue shape in the viewer")
            previews = viewer_session.XDG_DATA_HOME / "Tavlo2" / "preview"
            folders = [d for d in previews.iterdir() if d.is_dir()]
            xh.expect(len(folders) == 1, f"preview folders while it runs: {folders}")
            keep(xh.settled_screenshot(window, what="the viewer to settle"), "viewer_page_1.png")
            blue = xh.find_colour(window, BLUE)
            xh.expect(blue is not None, "the blue shape went away")
            run.click(window, *blue)
            xh.wait_until(lambda: xh.find_colour(window, RED), what="page 2 after the click")
            keep(xh.settled_screenshot(window, what="page 2 to paint"), "viewer_page_2.png")
            run.send_keys(window, "Escape")
            xh.expect(run.wait_exit() == 0, "Escape did not end the viewer with 0")
            xh.expect(not folders[0].exists(), f"the preview folder {folders[0]} is still there")


if __name__ == "__main__":
    xh.main(body)
