"""A second call with a project file hands it to the running instance.

Usage: handover_check.py PROGRAM

A saved project P.tvlp. The program runs on its start page; a socket that a
gone instance left in the instance folder is cleared away when it starts.
`PROGRAM P.tvlp` then ends with 0 within 10 s and the running window shows P.
Killed with P open, the next start shows the "not closed properly" notice; a
project handed over while it is up opens once it is answered, and the notice
shows again after a second kill. SIGTERM ends the running program with 0, and
no instance socket remains.
"""

import os
import signal
import socket
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

HANDOVER_S = 10


def sockets(folder):
    return sorted(p.name for p in folder.glob("instance-*")) if folder.exists() else []


def gone_pid():
    """The ID of a process that has ended."""
    done = subprocess.Popen(["true"])
    done.wait()
    return done.pid


def body(args):
    xh.expect(len(args) == 1, __doc__)
    program_path = Path(args[0])
    with xh.Session() as session:
        folder = session.XDG_RUNTIME_DIR / f"Tavlo-{os.geteuid()}"
        target = session.root / "P.tvlp"
        session.save_blank_project(program_path, target)
        other = session.root / "Q.tvlp"
        session.save_blank_project(program_path, other)
        xh.expect(sockets(folder) == [], f"a closed instance left {sockets(folder)}")

        stale = folder / f"instance-{gone_pid()}"
        left = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        left.bind(str(stale))
        left.close()

        running = session.start(program_path)
        window = running.find_window("^Tavlo$")
        xh.wait_until(lambda: not stale.exists(), what="the gone instance's socket to be removed")
        own = folder / f"instance-{running.process.pid}"
        xh.expect(own.exists(), f"the running instance has no socket: {sockets(folder)}")

        second = session.start(program_path, [target])
        code = second.wait_exit(timeout=HANDOVER_S)
        xh.expect(code == 0, f"the second call ended with {code}")
        running.wait_title(window, "P")

        opened = target
        for handed in (other, target):
            # Killed only once the open project is on record, as after any real loss.
            xh.wait_until(lambda: (session.settings() or {}).get("OpenProjectFilename") == str(opened),
                          what=f"{opened.name} to be recorded as open")
            running.process.kill()
            running.process.wait()
            running = session.start(program_path)
            notice = running.find_window("^Prompt$")
            second = session.start(program_path, [handed])
            code = second.wait_exit(timeout=HANDOVER_S)
            xh.expect(code == 0, f"the call during the notice ended with {code}")
            running.send_keys(notice, "Return")
            running.wait_title(running.find_window("^Tavlo$|^[PQ]$"), handed.stem)
            opened = handed

        running.process.send_signal(signal.SIGTERM)
        code = running.wait_exit()
        xh.expect(code == 0, f"SIGTERM ended the program with {code}")
        xh.expect(sockets(folder) == [], f"sockets left after both ended: {sockets(folder)}")


if __name__ == "__main__":
    xh.main(body)
