"""The library service in the real program on a private X server.

Usage: userlib_sync_check.py PROGRAM STAND_IN [OUTPUT_DIR]

The library stand-in runs as a process of its own and logs the user in; it
holds "Kit" at version 2 with the component "Extra". Python writes the
account's library folder: "Kit" at version 1, published, with "Btn". The
program opens a blank project, Ctrl+Tab twice shows the "My libraries" pane,
a click on its sync button synchronises: "Extra" arrives, the account index
holds the new version. A click on its manager button opens the manager dialog,
kept as a screenshot, and the globe button the public libraries dialog with
another account's "Icons" and its fetched thumbnail. Then a stand-in whose sync answer's patch holds "../x":
the sync ends with an alert, the library folder is byte for byte as before
and no "x" lies outside it. Last, "Kit" gains "Pic", an Image whose picture is
missing: a double click inserts it and an alert says the picture is missing;
Delete then goes to the page, and "Pic" stays in the library. A stand-in that
answers the patch upload with HTTP 500 and its own message: the sync's alert
(kept as a screenshot) shows that message.
"""

import base64
import contextlib
import hashlib
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

EMAIL = "designer@example.org"
USER = ["--user", EMAIL, "pw-1", "tok-x"]
GREY = (0x55, 0x55, 0x55)
BLUE = (0x30, 0x60, 0xD0)
GREEN = (0x20, 0xB0, 0x40)


@contextlib.contextmanager
def stand_in(session, program, *extra):
    server = subprocess.Popen([str(program)] + USER + list(extra), stdout=subprocess.PIPE,
                              env=session.environment(), text=True)
    try:
        api = server.stdout.readline().strip()
        xh.expect(api.startswith("http://127.0.0.1:"), "the stand-in printed %r" % api)
        session.write(session.XDG_DATA_HOME / "Tavlo2" / "services.ini", "[services]\nApiBase=%s\n" % api)
        yield api
    finally:
        server.terminate()
        server.wait(timeout=30)


def account_folder(session):
    return (session.XDG_DATA_HOME / "Tavlo2" / "user_libs" /
            base64.b64encode(EMAIL.encode()).decode().replace("/", "_"))


def write_account(session, png):
    folder = account_folder(session)
    session.write(folder / "index.xml",
                  '<libs><lib id="KIT-1" name="Kit" description="" libid="lib1" version="1" ownerid="7" '
                  f'owneremail="{EMAIL}" ownername="Dee" share="True" sharecount="0" ismotified="False" '
                  'show="True" isdeleted="False" isneeddownload="False" isclouddeleted="False" '
                  'ispubliclib="False" isaddpubliclib="False" previewurl="" isthumbmotified="False"/></libs>')
    kit = folder / "KIT-1"
    session.write(kit / "index.xml", '<lib id="KIT-1" name="Kit" description="" version="1">'
                  '<component id="BTN-1" name="Btn" isdeleted="False" createtime="2024-03-05 14:07:09 " owner="7"/>'
                  "</lib>")
    session.write(kit / "BTN-1.xml", '<ComponentLib version="5.3" minAllowVersion="5.3" platform="MtWeb">'
                  '<control controlTypeID="Button"><caption>Btn</caption></control></ComponentLib>')
    session.write(kit / "thumbs" / "BTN-1.png", png(100, 100, BLUE))
    session.write(kit / "thumb.png", png(150, 150, (0xF3, 0xF3, 0xF1)))
    return folder, kit


def add_picture_component(kit):
    """Adds "Pic" to Kit: an Image naming a picture the library lacks, with a
    green thumbnail."""
    index = ET.parse(kit / "index.xml")
    ET.SubElement(index.getroot(), "component", id="PIC-1", name="Pic", isdeleted="False",
                  createtime="2024-03-06 10:00:00 ", owner="7")
    index.write(kit / "index.xml", encoding="utf-8")
    (kit / "PIC-1.xml").write_text('<ComponentLib version="5.3" minAllowVersion="5.3" platform="MtWeb">'
                                   '<control controlTypeID="Image" x="0" y="0" w="120" h="90" zOrder="0">'
                                   '<URL>images\\MISSING-1.png</URL></control></ComponentLib>')
    (kit / "thumbs" / "PIC-1.png").write_bytes(png(100, 100, GREEN))


def png(width, height, rgb):
    import struct
    import zlib
    raw = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def tree(folder):
    return {str(p.relative_to(folder)): hashlib.md5(p.read_bytes()).hexdigest()
            for p in sorted(folder.rglob("*")) if p.is_file()}


def pane_buttons(window):
    """The centres of the pane's manager and sync buttons, found left of the
    menu button's three grey bars."""
    picture = xh.screenshot(window)
    width = picture.width // 2
    for y in range(picture.height - 10):
        run = 0
        for x in range(width):
            run = run + 1 if picture.pixel(x, y) == GREY else 0
            if run == 12 and all(picture.pixel(x - i, y + d) == GREY for i in range(12) for d in (4, 8)):
                centre_y = y + 5
                left = x - 11 - 2 - 5  # the menu button's left edge
                marks = [sx for sx in range(left - 70, left)
                         if any(max(picture.pixel(sx, centre_y + d)) < 0xA0 for d in range(-6, 7))]
                xh.expect(marks, "no button left of the menu button")
                sync_right = max(marks)
                sync_x = sync_right - 6
                manager_marks = [sx for sx in marks if sx < sync_x - 14]
                xh.expect(manager_marks, "no manager button left of the sync button")
                menu_x = left + 13
                subscribe = (menu_x + (menu_x - sync_x), centre_y)
                return (max(manager_marks) - 7, centre_y), (sync_x, centre_y), subscribe
    raise AssertionError("the pane's menu button was not found")


def index_attr(folder, name):
    lib = ET.parse(folder / "index.xml").getroot().find("lib")
    return lib.get(name)


def answer_alert(program, shots, name):
    """Keeps a picture of the program's alert, then answers it with Return."""
    alert = program.find_window("^Prompt$")
    if shots is not None:
        xh.settled_screenshot(alert, "the alert to paint").save(shots / name)
    program.send_keys(alert, "Return")
    xh.wait_until(lambda: alert not in xh.visible_windows(), what="the alert to close")


def body(args):
    xh.expect(len(args) in (2, 3), "usage: userlib_sync_check.py PROGRAM STAND_IN [OUTPUT_DIR]")
    program_path, stand_in_path = Path(args[0]).resolve(), Path(args[1]).resolve()
    shots = Path(args[2]) if len(args) == 3 else None
    with xh.Session() as session:
        project = session.root / "projects" / "P.tvlp"
        project.parent.mkdir()
        session.save_blank_project(program_path, project)
        folder, kit = write_account(session, png)
        with stand_in(session, stand_in_path, "--kit", "lib1", "--public"):
            program = session.start(program_path, [str(project)])
            window = program.find_window("^P$")
            program.send_keys(window, "ctrl+Tab")
            program.send_keys(window, "ctrl+Tab")
            xh.wait_until(lambda: xh.find_colour(window, BLUE), what="the Kit drawer's thumbnail")
            pane = xh.settled_screenshot(window, what="the My libraries pane to paint")
            if shots is not None:
                shots.mkdir(parents=True, exist_ok=True)
                pane.save(shots / "userlib_sync_pane.png")
            manager, sync, subscribe = pane_buttons(window)
            program.click(window, *sync)
            xh.wait_until(lambda: (kit / "EXTRA-1.xml").exists() and index_attr(folder, "ismotified") == "False",
                          what="Extra to arrive and the sync to end")
            xh.expect(index_attr(folder, "version") == "3", "the account index holds version %s"
                      % index_attr(folder, "version"))
            xh.expect(not (kit / "upload.zip").exists(), "the patch package was left behind")
            program.click(window, *manager)
            dialog = program.find_window("^Manage$")
            shot = xh.settled_screenshot(dialog, "the manager dialog to paint")
            if shots is not None:
                shot.save(shots / "userlib_manager_dialog.png")
            program.send_keys(dialog, "Escape")
            xh.wait_until(lambda: dialog not in xh.visible_windows(), what="the manager dialog to close")
            # The public libraries: "Icons" of another account, its thumbnail fetched.
            program.click(window, *subscribe)
            dialog = program.find_window("^Subscribe$")
            xh.wait_until(lambda: xh.find_colour(dialog, (0xE0, 0x20, 0x20)), what="the fetched thumbnail")
            shot = xh.settled_screenshot(dialog, "the public libraries dialog to paint")
            if shots is not None:
                shot.save(shots / "userlib_public_dialog.png")
            program.send_keys(dialog, "Escape")
            xh.wait_until(lambda: dialog not in xh.visible_windows(), what="the public libraries dialog to close")
            program.close_window(window)
            xh.expect(program.wait_exit() == 0, "the program did not end with 0")
        before = tree(kit)
        with stand_in(session, stand_in_path, "--kit", "lib1", "--unsafe-patch"):
            program = session.start(program_path, [str(project)])
            window = program.find_window("^P$")
            program.send_keys(window, "ctrl+Tab")
            program.send_keys(window, "ctrl+Tab")
            xh.wait_until(lambda: xh.find_colour(window, BLUE), what="the Kit drawer's thumbnail")
            manager, sync, subscribe = pane_buttons(window)
            program.click(window, *sync)
            answer_alert(program, shots, "userlib_sync_alert.png")
            xh.expect(tree(kit) == before, "the library folder changed")
            xh.expect(not (folder.parent / "x").exists() and not (folder / "x").exists(), "an entry left the library")
            xh.expect(index_attr(folder, "version") == "3", "the version changed")
            xh.expect(index_attr(folder, "ismotified") == "True", "the stopped exchange is not marked for repeating")
            program.close_window(window)
            xh.expect(program.wait_exit() == 0, "the program did not end with 0")
        add_picture_component(kit)
        storage_full = "The library storage is full."
        with stand_in(session, stand_in_path, "--kit", "lib1", "--patch-fails", storage_full):
            program = session.start(program_path, [str(project)])
            window = program.find_window("^P$")
            program.send_keys(window, "ctrl+Tab")
            program.send_keys(window, "ctrl+Tab")
            xh.wait_until(lambda: xh.find_colour(window, GREEN), what="Pic's thumbnail")
            xh.double_click(window, *xh.find_colour(window, GREEN))
            answer_alert(program, shots, "userlib_insert_missing_picture.png")
            before_delete = xh.settled_screenshot(window, "the inserted Image to paint")
            program.send_keys(window, "Delete")
            xh.wait_screen_change(window, before_delete, "Delete to take something away")
            xh.expect((kit / "PIC-1.xml").exists(), "Delete after the insertion removed the library's component")
            program.send_keys(window, "ctrl+s")
            manager, sync, subscribe = pane_buttons(window)
            program.click(window, *sync)
            answer_alert(program, shots, "userlib_sync_service_message.png")
            xh.expect(not (kit / "upload.zip").exists(), "the patch package was left behind")
            xh.expect((kit / "PIC-1.xml").exists(), "Pic left the library")
            program.close_window(window)
            xh.expect(program.wait_exit() == 0, "the program did not end with 0")


xh.main(body)
