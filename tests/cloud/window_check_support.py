"""What the checks that drive the real program against the cloud stand-in
process share: their arguments, a blank project and the stand-in's run."""
import contextlib
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

STAND_IN_USER = ["--user", "designer@example.org", "pw-1", "tok-x"]


def arguments(args, usage):
    """PROGRAM, STAND_IN and the screenshot folder (None when not given)."""
    xh.expect(len(args) in (2, 3), usage)
    program_path, stand_in = (Path(a).resolve() for a in args[:2])
    return program_path, stand_in, Path(args[2]) if len(args) == 3 else None


def blank_project(session, program_path):
    """A blank project saved by the program, in a folder of its own."""
    project = session.root / "projects" / "shop.tvlp"
    project.parent.mkdir()
    session.save_blank_project(program_path, project)
    return project


@contextlib.contextmanager
def stand_in_service(session, stand_in, *extra):
    """Runs the stand-in for the block with the user logged in, and points the
    program's service settings at it; yields its address."""
    server = subprocess.Popen([str(stand_in)] + STAND_IN_USER + list(extra),
                              stdout=subprocess.PIPE, env=session.environment(), text=True)
    try:
        api = server.stdout.readline().strip()
        xh.expect(api.startswith("http://127.0.0.1:"), "the stand-in printed %r" % api)
        session.write(session.XDG_DATA_HOME / "Tavlo2" / "services.ini", "[services]\nApiBase=%s\n" % api)
        yield api
    finally:
        server.terminate()
        server.wait(timeout=30)
