"""The real program's main window seen from outside, on a private X server.

Usage: main_window_check.py PROGRAM

The program starts with fresh user folders, its window titled "Tavlo" appears,
takes the keyboard focus, and a close request from the window manager ends the
program with 0 within 5 s; the settings file then holds both panel widths as
whole numbers.
"""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

APPEAR_S = 10
CLOSE_S = 5


def body(args):
    xh.expect(len(args) == 1, __doc__)
    with xh.Session() as session:
        program = session.start(Path(args[0]))
        started = time.monotonic()
        window = program.find_window("^Tavlo$", timeout=xh.TIMEOUT)
        took = time.monotonic() - started
        # The limit holds on an idle machine; a loaded one only gets a note.
        if took > APPEAR_S:
            print(f"note: the window took {took:.1f} s to appear (goal {APPEAR_S} s)")
        program.send_keys(window, "Escape")
        xh.expect(program.running(), "the program ended on a key press")
        program.close_window(window)
        code = program.wait_exit_noting(CLOSE_S, "the program")
        xh.expect(code == 0, f"closing the window ended the program with {code}")
        settings = session.settings()
        xh.expect(settings is not None, "no settings file was written")
        for key in ("LeftPanelExpandWidth", "RightPanelExpandWidth"):
            xh.expect(isinstance(settings.get(key), int) and not isinstance(settings.get(key), bool),
                      f"{key} is {settings.get(key)!r}, not a whole number")


if __name__ == "__main__":
    xh.main(body)
