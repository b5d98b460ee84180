"""Outside checks that drive the real program on a private X server.

A check script hands its body to main(). main() runs the script again under
`xvfb-run -a` and calls the body there; without xvfb-run it prints why and
exits with SKIPPED (77, the CTest SKIP_RETURN_CODE). Two checks may pick the
same display number at once; the run that lost is simply repeated.

    import xvfb_harness as xh

    def body(args):
        with xh.Session() as session:
            program = session.start(args[0], ["P.tvlp"])
            window = program.find_window("^Tavlo$")
            program.close_window(window)
            xh.expect(program.wait_exit() == 0, "the window closed with an error")

    xh.main(body)

Each Session has fresh XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and
XDG_RUNTIME_DIR folders (the attributes of the same names; arrange files there
before start()), removed afterwards with every program still running killed.
Programs run with QT_QPA_PLATFORM=xcb, an English locale and only the fonts
named in fonts.conf beside this file.

There is no window manager, so:
- send_keys() first gives the window the input focus (`xdotool windowfocus
  --sync`), then types through the X test extension;
- close_window() sends WM_DELETE_WINDOW as a window manager would, the way a
  user's click on the close box arrives (`xdotool windowclose` destroys the
  window instead, which no user can do).

Driving a program (Program methods): wait_title() for a window's title,
type_text() and send_keys() for the keyboard, click() for the mouse,
save_as() for the program's save dialog, close_window() for the close box;
visible_windows() lists the mapped windows, read_project() and zip_test()
look into a saved project file; screenshot() reads what a window shows.

A window a modal dialog blocks drops the keys sent to it: wait for the
dialog to go (its window, or a title the program sets after it) first.

Every wait polls its condition against a deadline (TIMEOUT seconds by default,
generous for a loaded machine); nothing sleeps a fixed time. A failed check
raises CheckFailed; main() then prints the message and each program's output
and exits with 1.
"""

import array
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ET
import zipfile
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

SKIPPED = 77
TIMEOUT = 120.0
POLL = 0.05

_INNER = "TAVLO_XVFB_INNER"
_STARTED = "TAVLO_XVFB_STARTED"
# The fonts every test sees, however the check was started (CTest sets it too).
_FONTS_CONFIG = Path(__file__).resolve().parent / "fonts.conf"
_ATTEMPTS = 5


class CheckFailed(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise CheckFailed(message)


def wait_until(condition, timeout=TIMEOUT, what="a condition"):
    """Polls condition() until it gives a true value, which it returns."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise CheckFailed(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(POLL)


class Program:
    """One run of a program inside a Session."""

    def __init__(self, session, executable, args, name, cwd=None, env=None):
        self.name = name
        self._log = session.root / f"{name}.log"
        self._logfile = open(self._log, "wb")
        self.process = subprocess.Popen(
            [str(executable), *map(str, args)],
            env={**session.environment(), **(env or {})},
            stdin=subprocess.DEVNULL,
            stdout=self._logfile,
            stderr=subprocess.STDOUT,
            start_new_session=True,
            cwd=cwd,
        )

    def output(self):
        self._logfile.flush()
        return self._log.read_text(errors="replace")

    def running(self):
        return self.process.poll() is None

    def find_window(self, name_regex, timeout=TIMEOUT):
        """The id of the first mapped window whose title matches name_regex."""
        deadline = time.monotonic() + timeout
        while True:
            search = subprocess.Popen(
                ["xdotool", "search", "--sync", "--onlyvisible", "--name", name_regex],
                stdout=subprocess.PIPE,
                stderr=subprocess.PIPE,
                text=True,
            )
            try:
                wait_until(lambda: search.poll() is not None or not self.running(),
                           max(0.0, deadline - time.monotonic()), f"a window named /{name_regex}/")
                if search.poll() is None:
                    raise CheckFailed(f"{self.name} ended with {self.process.returncode} "
                                      f"before a window named /{name_regex}/ appeared")
                ids = search.stdout.read().split()
                if search.returncode == 0 and ids:
                    return int(ids[0])
                error = search.stderr.read()
            finally:
                if search.poll() is None:
                    search.kill()
                search.wait()
                search.stdout.close()
                search.stderr.close()
            expect(_X_ERROR in error, f"no window named /{name_regex}/: {error.strip()}")

    def send_keys(self, window, *keys):
        """Focuses window, then types keys (xdotool key names such as Return)."""
        _xdotool("windowfocus", "--sync", str(window))
        _xdotool("key", *keys)

    def open_by_keys(self, window, keys, name_regex, resend=20.0):
        """Presses keys in window until a window named name_regex shows, and
        returns its id: keys pressed while a project is still opening are not
        taken, which a loaded machine makes likely right after a title change."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            self.send_keys(window, *keys)
            left = deadline - time.monotonic()
            try:
                return self.find_window(name_regex, timeout=max(1.0, min(resend, left)))
            except CheckFailed:
                if time.monotonic() >= deadline or not self.running():
                    raise

    def type_text(self, window, text):
        """Focuses window, then types text character by character."""
        _xdotool("windowfocus", "--sync", str(window))
        _xdotool("type", "--delay", "20", text)

    def click(self, window, x, y, button=1):
        """Clicks at (x, y) inside window."""
        _xdotool("windowfocus", "--sync", str(window))
        _xdotool("mousemove", "--window", str(window), "--sync", str(x), str(y))
        _xdotool("click", str(button))

    def window_title(self, window):
        """The window's title; None once the window is gone."""
        result = subprocess.run(["xdotool", "getwindowname", str(window)], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True, timeout=TIMEOUT)
        return result.stdout.rstrip("\n") if result.returncode == 0 else None

    def wait_title(self, window, title, timeout=TIMEOUT):
        """Waits until window's title is title."""
        last = []

        def matches():
            last[:] = [self.window_title(window)]
            return last[0] == title

        try:
            wait_until(matches, timeout, f"the title {title!r}")
        except CheckFailed as failure:
            raise CheckFailed(f"{failure}; the title is {last[0]!r}") from None

    def new_project(self, window):
        """Creates a project with the new-project dialog's defaults (Create is its
        default button); returns once the window shows it."""
        self.send_keys(window, "ctrl+shift+n")
        dialog = self.find_window("^New project$")
        self.send_keys(dialog, "Return")
        self.wait_title(window, "Project")

    def save_as(self, window, path, keys=("ctrl+s",), dialog_regex="^Save As$"):
        """Presses keys in window, types path into the save dialog that opens and
        accepts it with Return; returns once the dialog has gone."""
        self.send_keys(window, *keys)
        dialog = self.find_window(dialog_regex)
        # The proposed name is selected; the typed path replaces it whole.
        self.send_keys(dialog, "ctrl+a")
        self.type_text(dialog, str(path))
        self.send_keys(dialog, "Return")
        wait_until(lambda: dialog not in visible_windows(), what="the save dialog to close")

    def close_window(self, window):
        """Asks window to close, as a window manager would for the close box."""
        from Xlib import X, display, protocol

        connection = display.Display()
        try:
            target = connection.create_resource_object("window", window)
            protocols = connection.intern_atom("WM_PROTOCOLS")
            delete = connection.intern_atom("WM_DELETE_WINDOW")
            expect(delete in (target.get_wm_protocols() or []),
                   f"window {window} does not take WM_DELETE_WINDOW")
            event = protocol.event.ClientMessage(
                window=target, client_type=protocols,
                data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            target.send_event(event, event_mask=X.NoEventMask)
            connection.sync()
        finally:
            connection.close()

    def wait_exit(self, timeout=TIMEOUT):
        """The exit code; a negative number is the signal that ended it."""
        wait_until(lambda: not self.running(), timeout, f"{self.name} to end")
        return self.process.returncode

    def wait_exit_noting(self, goal, what):
        """wait_exit(), printing a note when it took longer than goal seconds: a
        speed goal holds on an idle machine, a loaded one only gets the note."""
        started = time.monotonic()
        code = self.wait_exit()
        took = time.monotonic() - started
        if took > goal:
            print(f"note: {what} took {took:.1f} s to end (goal {goal} s)")
        return code

    def stop(self):
        if self.running():
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self._logfile.close()


class Session:
    """Fresh user folders for the programs started in it."""

    def __init__(self):
        self.root = Path(tempfile.mkdtemp(prefix="tavlo-x-"))
        self.XDG_DATA_HOME = self.root / "data"
        self.XDG_CONFIG_HOME = self.root / "config"
        self.XDG_CACHE_HOME = self.root / "cache"
        self.XDG_RUNTIME_DIR = self.root / "runtime"
        for folder in (self.XDG_DATA_HOME, self.XDG_CONFIG_HOME, self.XDG_CACHE_HOME,
                       self.XDG_RUNTIME_DIR):
            folder.mkdir(mode=0o700)
        self.programs = []

    def environment(self):
        env = {k: v for k, v in os.environ.items() if k not in (_INNER, _STARTED)}
        for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
            env[name] = str(getattr(self, name))
        env["QT_QPA_PLATFORM"] = "xcb"
        env["FONTCONFIG_FILE"] = str(_FONTS_CONFIG)
        env.pop("LC_ALL", None)
        env.pop("LANGUAGE", None)
        env["LANG"] = "en_US.UTF-8"
        return env

    def write(self, path, data):
        """Writes bytes or UTF-8 text, creating the folders on the way."""
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data.encode() if isinstance(data, str) else data)

    def settings(self):
        """The program's settings file as a dict; None while missing or being written."""
        path = self.XDG_DATA_HOME / "Tavlo2" / "options2.fsko"
        try:
            return json.loads(path.read_text(encoding="utf-8-sig"))
        except (OSError, ValueError):
            return None

    def enable_single_letter_shortcuts(self, executable):
        """Runs the program once so that it writes its settings, then turns the
        single-letter component shortcuts on in them."""
        first = self.start(executable)
        first.close_window(first.find_window("^Tavlo$"))
        expect(first.wait_exit() == 0, "the first run did not end with 0")
        settings = wait_until(self.settings, what="the settings file")
        old = settings.get("IsUseSingleLetterShortcut")
        settings["IsUseSingleLetterShortcut"] = "True" if isinstance(old, str) else True
        self.write(self.XDG_DATA_HOME / "Tavlo2" / "options2.fsko", json.dumps(settings, ensure_ascii=False))

    def start(self, executable, args=(), cwd=None, env=None):
        """Starts a program; env holds variables to set on top of the session's."""
        program = Program(self, executable, args, f"program-{len(self.programs) + 1}", cwd, env)
        self.programs.append(program)
        return program

    def save_blank_project(self, executable, path):
        """Starts the program, saves a new project at path and closes it again."""
        program = self.start(executable)
        window = program.find_window("^Tavlo$")
        program.new_project(window)
        program.save_as(window, path)
        program.wait_title(window, Path(path).stem)
        program.close_window(window)
        expect(program.wait_exit() == 0, "closing the program after saving %s did not end with 0" % path)

    def __enter__(self):
        return self

    def __exit__(self, kind, error, trace):
        if error is not None:
            for program in self.programs:
                print(f"--- output of {program.name} ({' '.join(program.process.args)}):")
                print(program.output())
        for program in self.programs:
            program.stop()
        shutil.rmtree(self.root, ignore_errors=True)
        return False


# xdotool's search ends with this error, as if nothing matched, when a window
# goes away while it reads it (a menu or pop-up closing): the search is made again.
_X_ERROR = "X Error of failed request"


def search_windows(*criteria):
    """The ids of the windows `xdotool search` finds by criteria."""
    def searched():
        result = subprocess.run(["xdotool", "search", *criteria], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, timeout=TIMEOUT)
        return None if _X_ERROR in result.stderr else [{int(word) for word in result.stdout.split()}]

    return wait_until(searched, what=f"xdotool search {' '.join(criteria)} without an X error")[0]


def visible_windows(name_regex="."):
    """The ids of the mapped windows whose title matches name_regex."""
    return search_windows("--onlyvisible", "--name", name_regex)


class Picture:
    """A screenshot: pixel(x, y) gives (r, g, b); save() writes it as a PNG file."""

    def __init__(self, width, height, bgrx):
        self.width = width
        self.height = height
        self._data = bgrx

    @property
    def data(self):
        """The raw pixels, for comparing two screenshots."""
        return self._data

    def pixel(self, x, y):
        i = (y * self.width + x) * 4
        b, g, r = self._data[i], self._data[i + 1], self._data[i + 2]
        return r, g, b

    def save(self, path):
        import struct
        import zlib

        rows = bytearray()
        for y in range(self.height):
            rows.append(0)
            line = self._data[y * self.width * 4:(y + 1) * self.width * 4]
            for i in range(0, len(line), 4):
                rows += bytes((line[i + 2], line[i + 1], line[i]))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                               + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))


def screenshot(window):
    """What the screen shows of window (its whole area), read from the X server."""
    from Xlib import X, display

    connection = display.Display()
    try:
        target = connection.create_resource_object("window", window)
        geometry = target.get_geometry()
        root = connection.screen().root
        origin = target.translate_coords(root, 0, 0)
        x, y = -origin.x, -origin.y
        image = root.get_image(x, y, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
        return Picture(geometry.width, geometry.height, bytes(image.data))
    finally:
        connection.close()


def settled_screenshot(window, what="the window to finish painting"):
    """A screenshot taken once two in a row are the same: the window has painted."""
    last = [None]

    def same():
        shot = screenshot(window)
        if last[0] is not None and last[0].data == shot.data:
            return shot
        last[0] = shot
        return None

    return wait_until(same, what=what)


def wait_picture(window, condition, what="the window to show a state"):
    """The first screenshot of window for which condition(picture) is true."""
    def met():
        shot = screenshot(window)
        return shot if condition(shot) else None

    return wait_until(met, what=what)


def wait_screen_change(window, before, what="the window to change"):
    """Waits until the window shows something other than the screenshot
    before, then until it has settled again; returns that picture."""
    wait_until(lambda: screenshot(window).data != before.data, what=what)
    return settled_screenshot(window, what=what)


def wait_point_change(window, before, point, what="the spot to change", reach=3):
    """Waits until the pixels around point differ from the screenshot before
    (a submenu has covered the spot, not just a row lit under the pointer),
    then until the window has settled; returns that picture."""
    wait_until(lambda: point_changed(before, screenshot(window), point, reach), what=what)
    return settled_screenshot(window, what=what)


def point_changed(before, after, point, reach=3):
    """Whether the pixels within reach of point differ between two pictures."""
    x0, y0 = point

    def spot(picture):
        return [picture.pixel(x, y)
                for y in range(max(0, y0 - reach), min(picture.height, y0 + reach + 1))
                for x in range(max(0, x0 - reach), min(picture.width, x0 + reach + 1))]

    return spot(before) != spot(after)


def colour_count(picture, rgb):
    """How many pixels of the picture show exactly the colour rgb."""
    pixels = bytearray(picture.data)
    pixels[3::4] = bytes(len(pixels) // 4)  # the unused byte of each pixel
    words = array.array("I")
    expect(words.itemsize == 4, "array code I is not 4 bytes wide here")
    words.frombytes(pixels)
    return words.count(int.from_bytes(bytes((rgb[2], rgb[1], rgb[0], 0)), sys.byteorder))


def find_colour(window, rgb, step=3, least=20):
    """The centre of the pixels of that colour in a screenshot of the window
    (every step-th pixel looked at), or None when fewer than least show it."""
    return colour_centre(screenshot(window), rgb, step, least)


def colour_centre(picture, rgb, step=3, least=20):
    """find_colour() on a picture already taken."""
    xs, ys = [], []
    for y in range(0, picture.height, step):
        for x in range(0, picture.width, step):
            if picture.pixel(x, y) == rgb:
                xs.append(x)
                ys.append(y)
    if len(xs) < least:
        return None
    return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2


# The main window's tool bar: its top rows, which a preview hides.
TOOL_BAR_HEIGHT = 48


def _tool_bar(picture):
    return picture.data[:picture.width * 4 * TOOL_BAR_HEIGHT]


def preview_shown(window, editor, rgb, what="the preview's veil to lift"):
    """The settled picture of a preview started from the editor's picture, once
    its veil has lifted: the veil tints rgb (a colour of the page), the lifted
    one shows it as it is and the editor's tool bar has gone. The preview takes
    no press before that."""
    wait_picture(window, lambda shot: _tool_bar(shot) != _tool_bar(editor) and colour_centre(shot, rgb), what)
    shown = settled_screenshot(window, what=what)
    expect(colour_centre(shown, rgb) is not None, f"the colour {rgb} went away from the preview")
    return shown


def editor_back(window, editor, what="the preview to end"):
    """The settled picture once the window shows the editor picture's tool bar again."""
    wait_picture(window, lambda shot: _tool_bar(shot) == _tool_bar(editor), what)
    return settled_screenshot(window, what=what)


def read_project(path):
    """The entries of a project file (a ZIP archive): name -> bytes."""
    with zipfile.ZipFile(path) as archive:
        return {name: archive.read(name) for name in archive.namelist()}


def page_entry(entries):
    """The page entry of a one-page project's entries."""
    index = ET.fromstring(entries["Main.tvlk"].decode("utf-8-sig"))
    pages = list(index.iter("page"))
    expect(len(pages) == 1, f"the project has {len(pages)} pages")
    return f"TVLB/{pages[0].get('ID')}.tvlb"


def add_page_controls(source, target, controls, more_entries=None, edit_index=None):
    """Copies a one-page project, adding the stored controls to its page, the
    further entries to the archive and passing the index text through edit_index."""
    entries = read_project(source)
    name = page_entry(entries)
    text = entries[name].decode("utf-8-sig")
    found = re.search(r"<controls[^>]*?(/?)>", text)
    expect(found is not None, f"the page has no controls element: {text[:300]}")
    if found.group(1):
        text = text[:found.start()] + f"<controls>{controls}</controls>" + text[found.end():]
    else:
        text = text[:found.end()] + controls + text[found.end():]
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as new:
        for info in old.infolist():
            data = old.read(info.filename)
            if info.filename == name:
                data = b"\xef\xbb\xbf" + text.encode("utf-8")
            elif info.filename == "Main.tvlk" and edit_index is not None:
                data = b"\xef\xbb\xbf" + edit_index(data.decode("utf-8-sig")).encode("utf-8")
            new.writestr(info, data)
        for entry, data in (more_entries or {}).items():
            new.writestr(entry, data)


def program_windows():
    """The identifiers of the program's visible windows, its pop-ups included."""
    return search_windows("--onlyvisible", "--class", "tavlo")


def place_from_search(program, window, kind_name):
    """Places a component by the library search: "/", its name, Return, once
    the results have shown; returns when they have closed."""
    shown = program_windows()
    program.send_keys(window, "slash")
    program.type_text(window, kind_name)
    results = wait_until(lambda: program_windows() - shown, what=f"the search results for '{kind_name}'")
    _xdotool("key", "Return")
    wait_until(lambda: not (program_windows() & results), what="the search results to close")


def save_in_own_form(session, program_path, filled, saved, shot=None):
    """Opens filled (named LETTER1.tvlp) in the program, photographs the window
    into shot when given, saves it as saved (LETTER.tvlp), so the page is
    written in the program's own form, and closes the program."""
    letter = Path(saved).stem
    program = session.start(program_path, [filled])
    window = program.find_window(f"^{letter}1$")
    if shot is not None:
        picture = settled_screenshot(window, what="the page to paint its components")
        shot.parent.mkdir(parents=True, exist_ok=True)
        picture.save(shot)
    program.save_as(window, saved, keys=("ctrl+shift+s",))
    program.wait_title(window, letter)
    program.close_window(window)
    expect(program.wait_exit() == 0, f"closing {letter}1.tvlp did not end with 0")


def double_click(window, x, y):
    """A left double click at (x, y) of the window."""
    _xdotool("windowfocus", "--sync", str(window))
    _xdotool("mousemove", "--window", str(window), "--sync", str(x), str(y))
    _xdotool("click", "--repeat", "2", "--delay", "80", "1")


def fixture_round_trip(session, program_path, fixture_text, letter, shot=None):
    """Puts a fixture page's controls on a new project's page, opens it in the
    program, photographs the window into shot (a path) when given, saves it as
    LETTER.tvlp and closes; returns the saved controls by their controlID."""
    blank, filled, saved = (session.root / f"{letter}{n}.tvlp" for n in ("0", "1", ""))
    session.save_blank_project(program_path, blank)
    add_page_controls(blank, filled, re.sub(r"^\s*<page>|</page>\s*$", "", fixture_text.strip()))
    save_in_own_form(session, program_path, filled, saved, shot)
    entries = read_project(saved)
    content = ET.fromstring(entries[page_entry(entries)].decode("utf-8-sig"))
    return {c.get("controlID"): c for c in content.find("controls").findall("control")}


def zip_test(path):
    """Checks the archive with `unzip -t`; returns its report."""
    result = subprocess.run(["unzip", "-t", str(path)], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, timeout=TIMEOUT)
    expect(result.returncode == 0, f"unzip -t {path} failed: {result.stdout}")
    return result.stdout


class QuietHandler(BaseHTTPRequestHandler):
    """A request handler of a Python stand-in service that logs nothing and
    answers with one call."""

    def log_message(self, *args):
        pass

    def answer(self, body, kind="application/json", status=200):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def start_service(handler):
    """A threaded HTTP server of `handler` on 127.0.0.1 at a free port, serving
    from a thread of its own; returns it and its base address."""
    server = ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}"


def log_in_through_peer(session, peer_path, api_base, secret, email, password):
    """Points the session's services at `api_base` and logs `email` in with the
    account peer, as an earlier run of the program would have."""
    session.write(session.XDG_DATA_HOME / "Tavlo2" / "services.ini",
                  f"[services]\nApiBase={api_base}\nSigningSecret={secret}\n")
    peer = subprocess.run([str(peer_path), email, password], env={**session.environment(),
                          "QT_QPA_PLATFORM": "offscreen"}, capture_output=True, text=True, timeout=TIMEOUT)
    expect(f"current {email}" in peer.stdout, f"the peer did not log in: {peer.stdout}{peer.stderr}")


def open_menu(program, window, point, what="the menu", resend=10.0):
    """Clicks point in window until a new window of the program shows, the
    menu the click opens, and returns its ids: keys meant for a menu must not
    reach the window under it. A click the window did not take yet (a project
    still opening) is made again; one made while a late menu was showing
    closes it, and the next opens it again."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        shown = program_windows()
        program.click(window, *point)
        left = deadline - time.monotonic()
        try:
            return wait_until(lambda: program_windows() - shown, timeout=max(1.0, min(resend, left)), what=what)
        except CheckFailed:
            if time.monotonic() >= deadline or not program.running():
                raise


def export_from_menu(program, window, button, downs, dialog_title, package):
    """Opens the export menu by a click on `button`, picks the item `downs`
    steps down, confirms the dialog titled `dialog_title` with Return, waits
    for `package` and answers the closing alert. Returns the dialog's
    screenshot, taken once it painted."""
    open_menu(program, window, button, "the export menu")
    program.send_keys(window, *(["Down"] * downs), "Return")
    dialog = program.find_window(dialog_title)
    shot = settled_screenshot(dialog, what="the export dialog to paint")
    program.send_keys(dialog, "Return")
    wait_until(lambda: package.is_file(), what="the package")
    done = program.find_window("^Prompt$|successfully")
    program.send_keys(done, "Return")
    return shot


def _xdotool(*args):
    result = subprocess.run(["xdotool", *args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True, timeout=TIMEOUT)
    expect(result.returncode == 0, f"xdotool {' '.join(args)} failed: {result.stdout}")


def _run_under_xvfb(argv):
    """Runs the script under xvfb-run; repeats a run whose X server never came up."""
    for attempt in range(1, _ATTEMPTS + 1):
        with tempfile.TemporaryDirectory(prefix="tavlo-xvfb-") as scratch:
            started = Path(scratch) / "started"
            env = dict(os.environ, **{_INNER: "1", _STARTED: str(started)})
            runner = subprocess.Popen(
                ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp",
                 sys.executable, *argv],
                env=env, start_new_session=True)
            try:
                code = runner.wait(timeout=4 * TIMEOUT)
            except subprocess.TimeoutExpired:
                os.killpg(runner.pid, signal.SIGKILL)
                runner.wait()
                print(f"the check did not end within {4 * TIMEOUT:.0f} s")
                return 1
            if started.exists():
                return code
        print(f"xvfb-run could not start an X server (attempt {attempt} of {_ATTEMPTS})", flush=True)
    return 1


def program_and_shots(args, usage):
    """The program path of a check's arguments, and a keep(picture, name) that saves a
    screenshot into the optional second argument's folder."""
    expect(len(args) in (1, 2), usage)
    shots = Path(args[1]) if len(args) == 2 else None
    if shots is not None:
        shots.mkdir(parents=True, exist_ok=True)

    def keep(picture, name):
        if shots is not None:
            picture.save(shots / name)

    return Path(args[0]), keep


def main(body):
    """Runs body(arguments) on a private X server; exits with the result."""
    if os.environ.get(_INNER) != "1":
        missing = [tool for tool in ("xvfb-run", "xdotool") if shutil.which(tool) is None]
        if missing:
            print(f"SKIPPED: {' and '.join(missing)} missing; scripts/install-deps installs "
                  f"{'it' if len(missing) == 1 else 'them'}")
            sys.exit(SKIPPED)
        sys.exit(_run_under_xvfb(sys.argv))
    Path(os.environ[_STARTED]).touch()
    try:
        body(sys.argv[1:])
    except CheckFailed as failure:
        print(f"FAILED: {failure}")
        sys.exit(1)
    print("PASSED")
    sys.exit(0)
