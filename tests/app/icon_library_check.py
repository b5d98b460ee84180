"""An icon from the library onto a new page, seen from outside on a private X server.

Usage: icon_library_check.py PROGRAM [SCREENSHOT.png]

A new project; Ctrl+Tab shows the icon pane, "/" puts the keyboard into its
search field, "alarm", Down and Return choose the first glyph found, which
lands on the page as an "Icon"; Ctrl+S saves the project and closing the
window ends the program with 0. The saved page holds an "Icon" drawing a glyph
of one of the icon-font libraries, and the recent icons ("svg_icon.xml") list
that glyph first.
"""

import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

SVG_LIBRARIES = ("ovFreeIcon", "oviconfontA", "ovFontAwesome", "ovFontCustom", "ovIcoFont", "ovIcoMoonFree",
                 "ovIonicons", "oviconfontB")


def icon_glyphs(path):
    """(font, code) of every Icon on the project's pages."""
    xh.zip_test(path)
    glyphs = []
    for name, data in xh.read_project(path).items():
        if not name.endswith(".tvlb"):
            continue
        for control in ET.fromstring(data.decode("utf-8-sig")).iter("control"):
            if control.get("controlTypeID") != "Icon":
                continue
            glyphs.append((control.findtext("icon/iconFontName"), int(control.findtext("icon/iconCode") or -1)))
    return glyphs


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    with xh.Session() as session:
        target = session.root / "I.tvlp"
        program = session.start(program_path)
        window = program.find_window("^Tavlo$")
        program.new_project(window)
        program.send_keys(window, "ctrl+Tab")
        shown = xh.program_windows()
        program.send_keys(window, "slash")
        program.type_text(window, "alarm")
        # The search runs a moment after the last key: Down and Return before its
        # results show would find no list to act on.
        results = xh.wait_until(lambda: xh.program_windows() - shown, what="the icon search results")
        xh._xdotool("key", "Down", "Return")
        xh.wait_until(lambda: not (xh.program_windows() & results), what="the icon search results to close")
        if len(args) == 2:
            xh.settled_screenshot(window, what="the icon to paint").save(args[1])
        program.save_as(window, target)
        program.wait_title(window, "I")
        program.close_window(window)
        code = program.wait_exit()
        xh.expect(code == 0, f"closing the window ended the program with {code}")

        glyphs = icon_glyphs(target)
        xh.expect(len(glyphs) == 1, f"the page holds the icons {glyphs}")
        font, code = glyphs[0]
        xh.expect(font in SVG_LIBRARIES and code > 0, f"the icon draws {font} {code:X}")
        recent_file = session.XDG_DATA_HOME / "Tavlo2" / "config" / "svg_icon.xml"
        xh.expect(recent_file.exists(), "no svg_icon.xml was written")
        first = ET.parse(recent_file).getroot().find("Asset")
        xh.expect(first is not None, "svg_icon.xml lists no icon")
        expected = "%s_%04X.svg" % (font, code)
        xh.expect(first.get("ID") == expected and first.get("libName") == font,
                  f"svg_icon.xml begins with {first.attrib}, not {expected}")


if __name__ == "__main__":
    xh.main(body)
