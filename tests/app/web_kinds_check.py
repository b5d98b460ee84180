"""The fifteen web and layout kinds through the real program on a private X server.

Usage: web_kinds_check.py PROGRAM FIXTURE [SCREENSHOT_FOLDER]

A new project is saved as W0.tvlp; its page then gets the controls of the
fixture page (tests/fixtures/components/web_item_kinds_page.xml) and is written
as W1.tvlp. The program opens W1.tvlp and saves it as W.tvlp. Read back with
zipfile and xml.etree, every control of the fixture is in W.tvlp with every
stored element as stored (the site map's boxes as the first painting laid them
out), every page link with its target and title, and every
interaction with its targets and commands. The fixture's links are pointed at
the project's page first.
"""

import json
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path
from urllib.parse import unquote_plus

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402


def page_id(path):
    index = ET.fromstring(xh.read_project(path)["Main.tvlk"].decode("utf-8-sig"))
    return next(index.iter("page")).get("ID")


def with_fixture(source, target, fixture_text):
    """Copies the project, putting the fixture's controls on its page."""
    xh.add_page_controls(source, target, re.sub(r"^\s*<page>|</page>\s*$", "", fixture_text.strip()))


def links_of(control):
    """Target and title (read as the program reads it: URL-encoded) of each link with a target."""
    return [(link.get("targetPageID"), unquote_plus(link.get("title") or "")) for link in control.iter("link")
            if link.get("targetPageID")]


def interactions_of(control):
    data = control.find("interactiveData")
    if data is None:
        return []
    return [(target.get("targetID"), [c.get("name") for c in target.iter("command")])
            for target in data.iter("target")]


def body(args):
    xh.expect(len(args) in (2, 3), __doc__)
    program_path = Path(args[0])
    fixture_text = Path(args[1]).read_text(encoding="utf-8")
    shots = Path(args[2]) if len(args) == 3 else None
    with xh.Session() as session:
        w0, w1, w = (session.root / name for name in ("W0.tvlp", "W1.tvlp", "W.tvlp"))
        session.save_blank_project(program_path, w0)
        # Links lead to the project's own page: links to pages it lacks are dropped on loading.
        fixture_text = re.sub(r'targetPageID="PAGE-\d+"', f'targetPageID="{page_id(w0)}"', fixture_text)
        fixture = ET.fromstring(fixture_text)
        with_fixture(w0, w1, fixture_text)
        program = session.start(program_path, [w1])
        window = program.find_window("^W1$")
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            xh.settled_screenshot(window, what="the page to paint its components").save(shots / "web_kinds_page.png")
        program.save_as(window, w, keys=("ctrl+shift+s",))
        program.wait_title(window, "W")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing W1.tvlp did not end with 0")

        entries = xh.read_project(w)
        content = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
        saved = {c.get("controlID"): c for c in content.find("controls").findall("control")}
        for stored in fixture.findall("control"):
            ident = stored.get("controlID")
            xh.expect(ident in saved, f"{ident} is missing from W.tvlp")
            control = saved[ident]
            xh.expect(control.get("controlTypeID") == stored.get("controlTypeID"),
                      f"{ident} is a {control.get('controlTypeID')}")
            for child in stored:
                if child.tag in ("links", "interactiveData"):
                    continue
                if child.tag == "itemRect":
                    # The window painted the site map: one box per line replaced the stored ones.
                    boxes = json.loads(control.find("itemRect").text)
                    lines = unquote_plus(stored.find("text").text).splitlines()
                    xh.expect(len(boxes) == len(lines), f"{ident} itemRect: {boxes}")
                    continue
                found = control.find(child.tag)
                xh.expect(found is not None and (found.text or "") == (child.text or ""),
                          f"{ident} {child.tag}: {None if found is None else found.text!r}, stored {child.text!r}")
            xh.expect(links_of(control) == links_of(stored),
                      f"{ident} links: {links_of(control)}, stored {links_of(stored)}")
            xh.expect(interactions_of(control) == interactions_of(stored),
                      f"{ident} interactions: {interactions_of(control)}, stored {interactions_of(stored)}")


if __name__ == "__main__":
    xh.main(body)
