"""Open requests and the page clipboard of the real program, seen from outside.

Usage: open_request_check.py PROGRAM

A saved project P.tvlp; the program starts without it, then a client writes
"open <P.tvlp>\\n" to the program's own socket and the window takes the title
"P"; a request naming a missing file is logged as dropped and leaves it so. A
click on the first page of the project tree, Ctrl+C, Ctrl+V and Ctrl+S save a
file with a second page of a new ID and another title right after the first.
"""

import os
import socket
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

# The page tree's first page, in a window of the program's own start size.
TREE_FIRST_PAGE = (60, 116)
# The log line of a request the program refuses, once it has handled it.
DROPPED_MISSING = "open request dropped: no such regular file"


def send_request(session, program, request):
    """Writes one request to the program's socket and returns its answer."""
    path = session.XDG_RUNTIME_DIR / f"Tavlo-{os.geteuid()}" / f"instance-{program.process.pid}"
    xh.wait_until(path.exists, what=f"the instance socket {path}")
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
        client.settimeout(10)
        client.connect(str(path))
        client.sendall(request)
        try:
            return client.recv(16)
        except OSError:
            return b""


def logged(session, text):
    """Whether one of the program's log files holds text."""
    logs = session.XDG_DATA_HOME / "Tavlo2" / "logs"
    return any(text in log.read_text(errors="replace") for log in logs.glob("*.log"))


def pages(path):
    """The project's pages as (ID, name), in the file's order."""
    xh.zip_test(path)
    entries = xh.read_project(path)
    index = ET.fromstring(entries["Main.tvlk"].decode("utf-8-sig"))
    return [(page.get("ID"), page.get("name")) for page in index.iter("page")]


def body(args):
    xh.expect(len(args) == 1, __doc__)
    program_path = Path(args[0])
    with xh.Session() as session:
        target = session.root / "P.tvlp"
        session.save_blank_project(program_path, target)
        before = pages(target)
        xh.expect(len(before) == 1, f"the new project holds {before}")

        program = session.start(program_path)
        window = program.find_window("^Tavlo$")
        missing = session.root / "Missing.tvlp"
        answer = send_request(session, program, b"open " + bytes(missing) + b"\n")
        xh.expect(answer == b"ok\n", f"the request for a missing file was answered {answer!r}")
        # The answer comes before the request is handled; the log line after.
        xh.wait_until(lambda: logged(session, DROPPED_MISSING), what="the request for a missing file to be dropped")
        xh.expect(program.window_title(window) == "Tavlo",
                  f"a missing file changed the title to {program.window_title(window)!r}")

        answer = send_request(session, program, b"open " + bytes(target) + b"\n")
        xh.expect(answer == b"ok\n", f"the open request was answered {answer!r}")
        program.wait_title(window, "P")

        program.click(window, *TREE_FIRST_PAGE)
        program.send_keys(window, "ctrl+c")
        program.send_keys(window, "ctrl+v")
        program.send_keys(window, "ctrl+s")

        def copied():
            try:
                return len(pages(target)) == 2
            except Exception:  # noqa: BLE001 - the file is rewritten meanwhile
                return False

        xh.wait_until(copied, what="P.tvlp to hold the pasted page")
        after = pages(target)
        xh.expect(after[0] == before[0], f"the first page changed: {after}")
        xh.expect(after[1][0] != before[0][0], f"the copy kept the ID: {after}")
        xh.expect(after[1][1] != before[0][1], f"the copy kept the title: {after}")
        program.close_window(window)
        code = program.wait_exit()
        xh.expect(code == 0, f"closing the window ended the program with {code}")


if __name__ == "__main__":
    xh.main(body)
