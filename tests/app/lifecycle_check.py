"""A project's life in the real program, seen from outside on a private X server.

Usage: lifecycle_check.py PROGRAM

A new project (Ctrl+Shift+N, Return takes the dialog's default Create) saved
with Ctrl+S into P.tvlp titles the window "P" and the program closes with 0;
the file is a sound ZIP archive holding a phone project of 414 x 896 with the
one page "Home". "PROGRAM P.tvlp" started in the file's folder shows "P" and records the file's
absolute path as the open one; a second start, from another folder with the
absolute path, hands the file to the first and ends with 0 without a window of
its own. Work files a killed team synchronisation left in the temporary
folder are gone once the first window shows; another start keeps those of a
running instance. A new page from the page tree (Ctrl+Return, its
name taken with Return) and Ctrl+S rewrite the file with two pages.
"""

import sys
import xml.etree.ElementTree as ET
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

HAND_OVER_S = 2
# The page tree's first page, in a window of the program's own start size
# (there is no window manager to maximise it).
TREE_FIRST_PAGE = (60, 116)


def project_pages(path):
    """The project's parameters and its page names, read from the file."""
    xh.zip_test(path)
    entries = xh.read_project(path)
    xh.expect("Main.tvlk" in entries, f"no project index in {sorted(entries)}")
    index = ET.fromstring(entries["Main.tvlk"].decode("utf-8-sig"))
    params = index.find("params/projectParam")
    xh.expect(params is not None, "the index has no project parameters")
    pages = [page.get("name") for page in index.iter("page")]
    for page in index.iter("page"):
        xh.expect(f"TVLB/{page.get('ID')}.tvlb" in entries, f"page {page.get('name')} has no content entry")
    return params.attrib, pages


def page_count(path):
    """The number of pages in the file; None while it cannot be read whole."""
    try:
        return len(project_pages(path)[1])
    except (xh.CheckFailed, zipfile.BadZipFile, ET.ParseError, OSError):
        return None


def body(args):
    xh.expect(len(args) == 1, __doc__)
    program_path = Path(args[0])
    with xh.Session() as session:
        target = session.root / "P.tvlp"

        # Work files a killed team synchronisation left go at the next start.
        work = session.XDG_DATA_HOME / "Tavlo2" / "temp" / "teamsync"
        leftovers = [work / "0f0e0d0c-0b0a-0908-0706-050403020100.json",
                     work / "0f0e0d0c-0b0a-0908-0706-050403020100.zip"]
        for path in leftovers:
            session.write(path, "left by a killed sync")
        first = session.start(program_path)
        window = first.find_window("^Tavlo$")
        xh.wait_until(lambda: not any(path.exists() for path in leftovers), what="the sync's leftovers to go")
        first.new_project(window)
        first.save_as(window, target)
        first.wait_title(window, "P")
        first.close_window(window)
        code = first.wait_exit()
        xh.expect(code == 0, f"closing the window ended the program with {code}")

        params, pages = project_pages(target)
        xh.expect(params.get("platform") == "MtMobile", f"the platform is {params.get('platform')}")
        xh.expect(params.get("pageSize") == "(414,896)", f"the page size is {params.get('pageSize')}")
        xh.expect(pages == ["Home"], f"the pages are {pages}")

        # Named relatively from its own folder, and absolutely from elsewhere.
        owner = session.start(program_path, [target.name], cwd=target.parent)
        window = owner.find_window("^P$")
        xh.wait_until(lambda: (session.settings() or {}).get("OpenProjectFilename") == str(target),
                      what="OpenProjectFilename to name P.tvlp")
        windows = xh.visible_windows()

        # A running instance's work files stay when another one starts.
        running = work / "00000000-0000-0000-0000-000000000001.zip"
        session.write(running, "a sync under way")
        other = session.start(program_path, cwd=session.XDG_CACHE_HOME)
        other_window = other.find_window("^Tavlo$")
        xh.expect(running.exists(), "another start removed a running sync's work file")
        other.close_window(other_window)
        xh.expect(other.wait_exit() == 0, "closing the other instance did not end with 0")
        second = session.start(program_path, [target], cwd=session.XDG_CACHE_HOME)
        code = second.wait_exit_noting(HAND_OVER_S, "the second start")
        xh.expect(code == 0, f"the second start ended with {code}")
        xh.expect(xh.visible_windows() == windows, "the second start left a window")
        xh.expect(owner.running(), "the first program ended")

        owner.click(window, *TREE_FIRST_PAGE)
        owner.send_keys(window, "ctrl+Return")
        owner.send_keys(window, "Return")
        owner.send_keys(window, "ctrl+s")
        xh.wait_until(lambda: page_count(target) == 2, what="P.tvlp to hold two pages")
        owner.close_window(window)
        code = owner.wait_exit()
        xh.expect(code == 0, f"closing the window ended the program with {code}")


if __name__ == "__main__":
    xh.main(body)
