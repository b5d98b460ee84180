"""Printing and the page tree from outside: the real program on a private X
server and the offscreen export peer, read back with poppler-utils.

Usage: print_check.py PROGRAM [SCREENSHOT_FOLDER]

A saved phone project gets three pages, each one coloured shape (cut to the
page's width). The peer prints it twice on A4 (six sheets of 595 x 842 pt;
sheet 4 is the red page again, red in the middle and white in the margins)
and its current page on Letter (612 x 792 pt), and writes its mind
map (the printed canvas size, the blue theme's link colour). The program
prints the open page through Ctrl+P to the "PDF file" entry; a copy whose
third page entry is damaged prints the other pages and names the damaged one.
"""

import os
import re
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
import xvfb_harness as xh  # noqa: E402
from image_export_check import read_png  # noqa: E402

PAGES = (("Red", 1200, 800, 0xFFFF0000), ("Blue", 900, 600, 0xFF0000FF), ("Green", 400, 600, 0xFF00FF00))
BAD_TITLE = "Broken"
EXPORT_BUTTON = (714, 25)  # in the main window's top bar


def shape(w, h, colour):
    return (f'<control controlID="s" controlTypeID="Shape" x="0" y="0" w="{w}" h="{h}" zOrder="0">'
            f'<color>{colour}</color><borderVisible>False</borderVisible></control>')


def with_pages(source, target, damaged=False):
    """The blank project's page becomes Red; Blue and Green (or a damaged
    page) follow it."""
    entries = xh.read_project(source)
    first = xh.page_entry(entries)
    first_id = first[len("TVLB/"):-len(".tvlb")]
    index = entries["Main.tvlk"].decode("utf-8-sig")
    element = re.search(r'<page [^>]*ID="' + re.escape(first_id) + r'"[^>]*?/>', index)
    xh.expect(element is not None, f"the index lists no first page: {index[:400]}")
    page_text = entries[first].decode("utf-8-sig")

    def with_controls(text, controls):
        found = re.search(r"<controls[^>]*?(/?)>", text)
        xh.expect(found is not None, "the page has no controls element")
        if found.group(1):
            return text[:found.start()] + f"<controls>{controls}</controls>" + text[found.end():]
        return text[:found.end()] + controls + text[found.end():]

    made = {}
    extra = ""
    titled = re.sub(r' name="[^"]*"', f' name="{PAGES[0][0]}"', element.group(0))
    index = index[:element.start()] + titled + index[element.end():]
    element_end = element.start() + len(titled)
    made[first] = with_controls(page_text, shape(*PAGES[0][1:]))
    later = list(PAGES[1:])
    if damaged:
        later[1] = (BAD_TITLE,) + later[1][1:]
    for number, (title, w, h, colour) in enumerate(later, start=2):
        page_id = "0A1B2C3D-0000-4000-8000-%012d" % number
        copy = re.sub(r' ID="[^"]*"', f' ID="{page_id}"', titled)
        copy = re.sub(r' name="[^"]*"', f' name="{title}"', copy)
        extra += re.sub(r' isLastOpen="[^"]*"', "", copy)
        text = with_controls(page_text, shape(w, h, colour)).replace(first_id, page_id)
        if title == BAD_TITLE:
            text = text[:len(text) // 2]
        made[f"TVLB/{page_id}.tvlb"] = text
    index = index[:element_end] + extra + index[element_end:]
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries.items():
            if name == "Main.tvlk":
                data = b"\xef\xbb\xbf" + index.encode("utf-8")
            elif name in made:
                data = b"\xef\xbb\xbf" + made.pop(name).encode("utf-8")
            archive.writestr(name, data)
        for name, text in made.items():
            archive.writestr(name, b"\xef\xbb\xbf" + text.encode("utf-8"))


def pdf_facts(path):
    """(pages, (width, height) in points); no pages while the file is still being written."""
    info = subprocess.run(["pdfinfo", str(path)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                          timeout=xh.TIMEOUT).stdout
    pages = re.search(r"Pages:\s+(\d+)", info)
    size = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
    if pages is None or size is None:
        return 0, None
    return int(pages.group(1)), (round(float(size.group(1))), round(float(size.group(2))))


def sheet(path, number, folder):
    prefix = folder / f"sheet{number}"
    subprocess.run(["pdftoppm", "-r", "50", "-f", str(number), "-l", str(number), "-singlefile", "-png",
                    str(path), str(prefix)], check=True, timeout=xh.TIMEOUT)
    return read_png(f"{prefix}.png")


def near(rgb, colour):
    want = ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255)
    return all(abs(a - b) < 40 for a, b in zip(rgb, want))


def check_peer(session, peer, project):
    env = {**session.environment(), "QT_QPA_PLATFORM": "offscreen"}

    def run(*args):
        done = subprocess.run([peer, *map(str, args)], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True, timeout=xh.TIMEOUT)
        xh.expect(done.returncode == 0, f"peer {args[0]}: code {done.returncode}, {done.stderr[-400:]}")
        return done.stdout

    twice = session.root / "twice.pdf"
    xh.expect(run("print", project, twice, "--copies", "2").split() == ["6"], "six sheets")
    xh.expect(pdf_facts(twice) == (6, (595, 842)), f"twice on A4: {pdf_facts(twice)}")
    width, height, pixel = sheet(twice, 4, session.root)
    xh.expect(near(pixel(width // 2, height // 2), PAGES[0][3]), f"sheet 4's centre is {pixel(width // 2, height // 2)}")
    for x, y in ((4, height // 2), (width - 5, height // 2), (width // 2, 4), (width // 2, height - 5)):
        xh.expect(pixel(x, y) == (255, 255, 255), f"sheet 4's margin at {x},{y} is {pixel(x, y)}")

    letter = session.root / "letter.pdf"
    run("print", project, letter, "--paper", "Letter", "--current")
    xh.expect(pdf_facts(letter) == (1, (612, 792)), f"Letter: {pdf_facts(letter)}")

    mind = session.root / "mind.png"
    printed = run("tree", "mindmap", project, mind).strip()
    width, height, pixel = read_png(mind)
    xh.expect(printed == f"{width} x {height}", f"printed {printed}, the PNG is {width} x {height}")
    links = sum(1 for y in range(height) for x in range(width) if pixel(x, y) == (0x29, 0x79, 0xD3))
    xh.expect(links > 20, "no link in the blue theme's stroke colour #2979D3")
    spelled = run("spell", "中文ab").split()
    xh.expect(spelled == ["zhongwenAB", "zwAB"], f"spell: {spelled}")


def print_by_keys(program, window, keys, pdf, keep=None, shot=None):
    dialog = program.open_by_keys(window, keys, "^Print$")
    if keep is not None:
        keep(xh.settled_screenshot(dialog, what="the print dialog to paint"), shot)
    program.send_keys(dialog, "Return")
    chooser = program.find_window("^PDF file$")
    program.send_keys(chooser, "ctrl+a")
    program.type_text(chooser, str(pdf))
    program.send_keys(chooser, "Return")
    xh.wait_until(lambda: not xh.visible_windows("^Print$"), what="the print dialog to close")


def body(args):
    program_path, keep = xh.program_and_shots(args, __doc__)
    if shutil.which("pdfinfo") is None or shutil.which("pdftoppm") is None:
        print("poppler-utils are missing")
        sys.exit(77)
    with xh.Session() as session:
        blank, ready, damaged = (session.root / n for n in ("F0.tvlp", "P.tvlp", "D.tvlp"))
        session.save_blank_project(program_path, blank)
        with_pages(blank, ready)
        with_pages(blank, damaged, damaged=True)

        peer = os.environ.get("TAVLO_EXPORT_PEER")
        if peer:
            check_peer(session, peer, ready)

        program = session.start(program_path, [ready])
        window = program.find_window("^P$")
        keep(xh.settled_screenshot(window, what="the page to paint"), "print_window.png")
        current = session.root / "current.pdf"
        print_by_keys(program, window, ["ctrl+p"], current, keep, "print_dialog.png")
        xh.wait_until(lambda: current.exists() and pdf_facts(current)[0] == 1, what="the current page's PDF")

        # The export button's menu: its last entry is the page tree.
        xh.open_menu(program, window, EXPORT_BUTTON, "the export menu")
        xh._xdotool("key", "Up")
        xh._xdotool("key", "Return")
        dialog = program.find_window("^Export project tree$")
        keep(xh.settled_screenshot(dialog, what="the page-tree dialog to paint"), "export_tree_dialog.png")
        program.send_keys(dialog, "Down")
        keep(xh.settled_screenshot(dialog, what="the mind map to paint"), "export_tree_mind_map.png")
        program.send_keys(dialog, "Escape")
        xh.wait_until(lambda: not xh.visible_windows("^Export project tree$"), what="the page-tree dialog to close")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "the program did not end with 0")

        second = session.start(program_path, [damaged])
        window = second.find_window("^D$")
        whole = session.root / "whole.pdf"
        print_by_keys(second, window, ["ctrl+shift+p"], whole)
        logs = session.XDG_DATA_HOME / "Tavlo2" / "logs"
        shown = []

        def named():
            # The page that cannot be opened may be alerted on its own first.
            if len(xh.visible_windows(".")) > 1:
                if not shown:
                    shown.append(True)
                    keep(xh.screenshot(window), "print_damaged_after.png")
                xh._xdotool("key", "Return")
            return any(BAD_TITLE in f.read_text(errors="replace") for f in logs.rglob("*") if f.is_file())
        xh.wait_until(named, what="the damaged page named in the log")
        xh.wait_until(lambda: whole.exists() and pdf_facts(whole)[0] == 2, what="the two sound pages printed")
        keep(xh.settled_screenshot(window, what="the alert to paint"), "print_damaged_alert.png")

        def answered():
            xh._xdotool("key", "Return")
            return len(xh.visible_windows(".")) <= 1
        xh.wait_until(answered, what="the alert to be answered")
        second.close_window(window)
        xh.expect(second.wait_exit() == 0, "the second program did not end with 0")


if __name__ == "__main__":
    xh.main(body)
