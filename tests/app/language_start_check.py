"""The real program's start-up language seen from outside, on a private X server.

Usage: language_start_check.py damaged-program|missing-texts PROGRAM

damaged-program: the built-in English table is unreadable in the program file
  (as in a damaged installation); the message box shows, Return dismisses it
  and the program ends with a failure code.
missing-texts: the user's stored further language lacks texts; the list of
  missing texts shows, Return dismisses it, the program runs on in that
  language and its window's close ends it with 0.
"""

import shutil
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

BUILT_IN_ENGLISH = "language_en_us"


def damaged_copy(program, folder):
    """A copy of program whose built-in English table can no longer be found.

    The resource's name is stored once, in UTF-16 big-endian; one letter of it
    changes, so its stored hash no longer matches and the lookup fails."""
    copy = Path(folder) / "tavlo"
    shutil.copy2(program, copy)
    data = bytearray(copy.read_bytes())
    name = BUILT_IN_ENGLISH.encode("utf-16-be")
    at = data.find(name)
    xh.expect(at >= 0 and data.find(name, at + 1) < 0,
              f"the program file holds no single resource named {BUILT_IN_ENGLISH}")
    data[at:at + len(name)] = (BUILT_IN_ENGLISH[:-1] + "x").encode("utf-16-be")
    copy.write_bytes(bytes(data))
    return copy


def log_text(session):
    logs = session.XDG_DATA_HOME / "Tavlo2" / "logs"
    return "".join(p.read_text(errors="replace") for p in sorted(logs.glob("*.log")))


def damaged_program(session, program):
    started = session.start(damaged_copy(program, session.root))
    box = started.find_window("^Tavlo$")
    started.send_keys(box, "Return")
    code = started.wait_exit()
    xh.expect(code > 0, f"the program ended with {code}, not with a failure code")
    xh.expect("load default language error." in log_text(session),
              "the log does not say the default language failed")


def missing_texts(session, program):
    language = session.XDG_DATA_HOME / "Tavlo2" / "language"
    session.write(language / "language.xml",
                  '<languages><language langKey="fr-FR" langDisplay="Français"/></languages>')
    session.write(language / "fr-FR.property", "msgOK=D'accord\r\n")
    session.write(session.XDG_DATA_HOME / "Tavlo2" / "config" / "language.property",
                  "langKey=fr-FR\r\nlangDisplay=Français\r\n")
    started = session.start(program)
    dialog = started.find_window("^String resource is missing$")
    started.send_keys(dialog, "Return")
    window = started.find_window("^Tavlo$")
    xh.expect(started.running(), "the program ended after the missing texts were shown")
    started.close_window(window)
    code = started.wait_exit()
    xh.expect(code == 0, f"closing the window ended the program with {code}")


CASES = {"damaged-program": damaged_program, "missing-texts": missing_texts}


def body(args):
    xh.expect(len(args) == 2 and args[0] in CASES, __doc__)
    with xh.Session() as session:
        CASES[args[0]](session, Path(args[1]))


if __name__ == "__main__":
    xh.main(body)
