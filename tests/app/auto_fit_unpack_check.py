"""The real program unpacks its auto-fit sample content at start-up.

Usage: auto_fit_unpack_check.py PROGRAM

With empty user folders the program, started and closed, leaves
"autoFitResource2/resource.cfg" at version 5 and every entry of
"dat/autoFitResource.zip" beside the program unpacked. A folder planted at
version 4 is rebuilt at the next start.
"""

import json
import sys
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402


def run_once(session, program_path):
    program = session.start(program_path)
    window = program.find_window("^Tavlo$", timeout=xh.TIMEOUT)
    content = session.XDG_DATA_HOME / "Tavlo2" / "autoFitResource2"
    xh.wait_until(lambda: version_of(content / "resource.cfg") == 5, what="resource.cfg at version 5")
    program.close_window(window)
    code = program.wait_exit()
    xh.expect(code == 0, f"closing the window ended the program with {code}")
    return content


def version_of(path):
    try:
        return json.loads(path.read_text(encoding="utf-8")).get("version")
    except (OSError, ValueError):
        return None


def body(args):
    xh.expect(len(args) == 1, __doc__)
    program_path = Path(args[0])
    package = program_path.parent / "dat" / "autoFitResource.zip"
    xh.expect(package.is_file(), f"no package at {package}")
    with zipfile.ZipFile(package) as archive:
        entries = [name for name in archive.namelist() if not name.endswith("/")]
        sizes = {name: archive.getinfo(name).file_size for name in entries}
    xh.expect(len(entries) > 32, f"the package holds only {len(entries)} entries")
    with xh.Session() as session:
        content = run_once(session, program_path)
        for name in entries:
            unpacked = content / name
            xh.expect(unpacked.is_file(), f"{name} was not unpacked")
            if name != "resource.cfg":
                xh.expect(unpacked.stat().st_size == sizes[name], f"{name} differs in size")
        # A planted older folder is rebuilt.
        session.write(content / "resource.cfg", json.dumps({"version": 4, "categorys": {}}))
        session.write(content / "stale.txt", "old")
        (content / "image" / "food").rename(content / "image" / "old-food")
        content = run_once(session, program_path)
        xh.expect(not (content / "stale.txt").exists(), "the stale file survived")
        xh.expect(not (content / "image" / "old-food").exists(), "the stale folder survived")
        for name in entries:
            xh.expect((content / name).is_file(), f"{name} was not unpacked again")
        config = json.loads((content / "resource.cfg").read_text(encoding="utf-8"))
        xh.expect(set(config["categorys"]) == {"ftText", "ftImage"}, "the categories are missing")


if __name__ == "__main__":
    xh.main(body)
