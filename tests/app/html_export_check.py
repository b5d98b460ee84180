"""The HTML package, made by the real program and opened in a real browser, on
a private X server.

Usage: html_export_check.py PROGRAM [SCREENSHOT_FOLDER]

A new project becomes a two-page phone project P.tvlp: on page 1 a blue Button
linked to page 2 and a Label whose text is markup, page 2 filled red by a
Shape. The program opens P.tvlp; the toolbar's export button, its menu's
"Export HTML" and Return in the export dialog write P.zip into the folder the
settings name. Python reads the package (zipfile, html.parser, ElementTree):
every template entry, the documents under "app/" as ".xml", one script element
of type application/xml per document decoding to its bytes, the configuration.

A third page, hidden from the tree, travels in the package but not in the
viewer's page list, as the settings leave hidden pages out.

Then Chromium opens the unpacked index.html from the disk: its screenshot at
1280 x 900 shows the Button's blue over the Button's size and the configured
background beside the page; through the DevTools protocol a click on the
Button's link area shows page 2 (its identifier on the body, red on the
screen), Back brings page 1 again, the Label's text is there as text and the
markup in it ran nothing. Without a browser the package checks still run and
the check ends as skipped.

A second project, a web page 1280 x 1200 whose components end at 220 px, with
the page Two below Home, is exported with the scope "Current selection" (the
open page Home and its sub-page): Home's picture in the package ends at its
components, its index gives the page's height and background; in the browser
at 1280 px the page's box shows at its own height, in the page's background
below the components, its left edge (a green bar at x 0) is on the screen,
and the Button's link, whose target got a new identifier in the package,
opens Two. Two, wider and higher than the view, is scrolled by the wheel to
its bottom right, where its link opens Home again at Home's top left. The
titles of Two and of the project hold "+", "%", "&" and non-ASCII letters and
show as typed.
"""

import base64
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse
import urllib.request
import uuid
import xml.etree.ElementTree as ET
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402
from mobile_bars_check import as_phone  # noqa: E402
from preview_check import BLUE, RED, argb  # noqa: E402

# In a window of the program's own start size: the toolbar's export button.
EXPORT_BUTTON = (714, 25)
BUTTON = (60, 200, 240, 120)
MARKUP = '<img src=x onerror="window.hit=1">'
BACKGROUND = (0x33, 0x99, 0x66)
SHOT = (1280, 900)
HIDDEN = "Secret"


def two_pages(source, target):
    """Page 1: the linked Button and the Label; page 2: a red Shape filling it;
    a third page hidden from the tree. Returns the two shown pages' identifiers."""
    entries = xh.read_project(source)
    index = entries["Main.tvlk"].decode("utf-8-sig")
    first = xh.page_entry(entries)
    first_id = first[len("TVLB/"):-len(".tvlb")]
    second_id = str(uuid.uuid4()).upper()
    hidden_id = str(uuid.uuid4()).upper()
    page = ET.fromstring(index).find("pages/page")
    size = ET.fromstring(entries[first].decode("utf-8-sig"))
    w = size.get("measureW") or size.get("defaultW")
    h = size.get("measureH") or size.get("defaultH")
    x, y, bw, bh = BUTTON
    controls = (f'<control controlID="GO" controlTypeID="Button" x="{x}" y="{y}" w="{bw}" h="{bh}" zOrder="0">'
                f'<color>{argb(BLUE)}</color><text></text>'
                f'<links eventType="AtClick" animate="AmNone" animateAutoDelay="0" animateDuration="300">'
                f'<link targetPageID="{second_id}" linkType="ltPageLink" isApplyIncludePage="False" title="">'
                f'<area shape="0" alt="" ID="{{{uuid.uuid4()}}}" coords="(0,0,{bw},{bh})"/></link></links></control>'
                f'<control controlID="L1" controlTypeID="Label" x="60" y="420" w="240" h="24" zOrder="1">'
                f'<text>{urllib.parse.quote_plus(MARKUP)}</text></control>')
    filling = (f'<control controlID="B1" controlTypeID="Shape" x="0" y="0" w="{w}" h="{h}" zOrder="0">'
               f'<color>{argb(RED)}</color></control>')
    second_page = entries[first].decode("utf-8-sig").replace(first_id, second_id)
    second_page = re.sub(r"<controls[^>]*/>", f"<controls>{filling}</controls>", second_page, count=1)
    xh.expect(filling in second_page, f"the copied page holds controls: {second_page[:300]}")
    node = ET.tostring(page, encoding="unicode").strip()
    node = node.replace('isLastOpen="True"', 'isLastOpen="False"')
    second_node = node.replace(first_id, second_id).replace('name="Home"', 'name="Two"')
    hidden_node = node.replace(first_id, hidden_id).replace('name="Home"', f'name="{HIDDEN}"')
    hidden_node = re.sub(r'isshownode="[^"]*"', "", hidden_node)
    hidden_node = hidden_node.replace("<page ", '<page isshownode="False" ', 1)
    hidden_page = entries[first].decode("utf-8-sig").replace(first_id, hidden_id)
    xh.add_page_controls(source, target, controls,
                         {f"TVLB/{second_id}.tvlb": b"\xef\xbb\xbf" + second_page.encode("utf-8"),
                          f"TVLB/{hidden_id}.tvlb": b"\xef\xbb\xbf" + hidden_page.encode("utf-8")},
                         lambda text: text.replace("</pages>", second_node + hidden_node + "</pages>"))
    return first_id, second_id


class Scripts(html.parser.HTMLParser):
    """The script elements of a page: (attributes, text)."""

    def __init__(self):
        super().__init__()
        self.found, self._open, self._text = [], None, ""

    def handle_starttag(self, tag, attrs):
        if tag == "script":
            self._open, self._text = dict(attrs), ""

    def handle_data(self, data):
        if self._open is not None:
            self._text += data

    def handle_endtag(self, tag):
        if tag == "script" and self._open is not None:
            self.found.append((self._open, self._text))
            self._open = None


def check_package(package, project, template):
    """Returns the configuration the package carries."""
    with zipfile.ZipFile(package) as archive, zipfile.ZipFile(project) as source, \
            zipfile.ZipFile(template) as viewer:
        names = archive.namelist()
        for name in viewer.namelist():
            xh.expect(name in names, f"the template's {name} is missing")
        documents = {}
        for name in source.namelist():
            new = "app/" + name.replace(".tvlb", ".xml") if name.endswith(".tvlb") else "app/" + name
            if name == "Main.tvlk":
                new = "app/Main.xml"
            xh.expect(new in names, f"{name} is not in the package as {new}")
            xh.expect(archive.read(new) == source.read(name), f"{new} differs from {name}")
            xh.expect(archive.getinfo(new).compress_type == zipfile.ZIP_DEFLATED, f"{new} is not deflated")
            if name == "Main.tvlk" or name.endswith(".tvlb"):
                documents["main" if name == "Main.tvlk" else name.rsplit("/", 1)[1][:-5]] = source.read(name)
        parser = Scripts()
        parser.feed(archive.read("index.html").decode("utf-8"))
        xml_scripts = [(a, t) for a, t in parser.found if a.get("type") == "application/xml"]
        xh.expect(len(xml_scripts) == len(documents), f"{len(xml_scripts)} document scripts for {len(documents)}")
        for attrs, text in xml_scripts:
            data = base64.b64decode(text)
            xh.expect(documents.get(attrs.get("id")) == data, f"script {attrs.get('id')} is not its document")
            ET.fromstring(data.decode("utf-8-sig"))
        config = archive.read("js/config.js").decode("utf-8").strip()
        xh.expect(config.startswith("window.config={"), f"config.js: {config[:80]}")
        return json.loads(config[len("window.config="):])


def browser():
    for name in ("chromium", "chromium-browser"):
        if shutil.which(name):
            return shutil.which(name)
    return None


def browser_flags(profile):
    flags = ["--headless", "--disable-gpu", "--hide-scrollbars", "--no-first-run", "--mute-audio",
             f"--user-data-dir={profile}", f"--window-size={SHOT[0]},{SHOT[1]}", "--force-device-scale-factor=1"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    return flags


def near(pixel, rgb, slack=6):
    return all(abs(a - b) <= slack for a, b in zip(pixel[:3], rgb))


def colour_box(image, rgb):
    """The bounding box of the pixels of colour rgb, or None."""
    from PIL import Image  # noqa: F401  (python3-pil)
    width, height = image.size
    pixels = image.load()
    xs, ys = [], []
    for py in range(0, height):
        for px in range(0, width):
            if near(pixels[px, py], rgb):
                xs.append(px)
                ys.append(py)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


class DevTools:
    """One page of a headless Chromium driven through its debugging protocol."""

    def __init__(self, executable, profile):
        import websocket  # python3-websocket
        self.process = subprocess.Popen(
            [executable, *browser_flags(profile), "--remote-debugging-port=0", "--remote-allow-origins=*",
             "about:blank"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = Path(profile) / "DevToolsActivePort"
        port = xh.wait_until(lambda: port_file.is_file() and port_file.read_text().split("\n")[0],
                             what="the browser's debugging port")
        targets = xh.wait_until(lambda: self._pages(port), what="the browser's page")
        self.socket = websocket.create_connection(targets[0]["webSocketDebuggerUrl"], timeout=xh.TIMEOUT)
        self.next_id = 0

    @staticmethod
    def _pages(port):
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=5) as reply:
                return [t for t in json.loads(reply.read(1 << 20)) if t.get("type") == "page"]
        except OSError:
            return None

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                xh.expect("error" not in message, f"{method}: {message.get('error')}")
                return message.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        xh.expect("exceptionDetails" not in result, f"{expression}: {result.get('exceptionDetails')}")
        return result["result"].get("value")

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def centre_of(self, selector):
        rect = self.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                             f".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; }})()")
        return rect[0] + rect[2] / 2, rect[1] + rect[3] / 2, rect

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        Path(path).write_bytes(base64.b64decode(data))
        from PIL import Image
        return Image.open(path).convert("RGB")

    def close(self):
        try:
            self.socket.close()
        finally:
            self.process.kill()
            self.process.wait()


def check_in_browser(executable, index, page_ids, shots, work):
    from PIL import Image
    first_id, second_id = page_ids
    url = index.as_uri()
    shot = work / "html_export_browser.png"
    profile = tempfile.mkdtemp(prefix="chromium-", dir=work)
    subprocess.run([executable, *browser_flags(profile), f"--screenshot={shot}", url], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=xh.TIMEOUT, check=False)
    xh.expect(shot.is_file(), "the browser wrote no screenshot")
    if shots is not None:
        shutil.copy(shot, shots / shot.name)
    image = Image.open(shot).convert("RGB")
    xh.expect(image.size == SHOT, f"the screenshot is {image.size}")
    box = colour_box(image, BLUE)
    xh.expect(box is not None, "no blue of the Button in the browser")
    width, height = box[2] - box[0], box[3] - box[1]
    xh.expect(abs(width - BUTTON[2]) <= 4 and abs(height - BUTTON[3]) <= 4,
              f"the blue covers {width} x {height}, the Button is {BUTTON[2]} x {BUTTON[3]}")
    xh.expect(near(image.getpixel((SHOT[0] - 4, SHOT[1] - 4)), BACKGROUND),
              f"beside the page: {image.getpixel((SHOT[0] - 4, SHOT[1] - 4))}, not the configured background")

    tools = DevTools(executable, tempfile.mkdtemp(prefix="chromium-", dir=work))
    try:
        tools.call("Page.enable")
        tools.call("Page.navigate", url=url)
        xh.wait_until(lambda: tools.evaluate("document.readyState === 'complete' && "
                                             "document.getElementById('picture').complete && "
                                             "document.body.dataset.page || ''") == first_id,
                      what="page 1 in the browser")
        x, y, rect = tools.centre_of(".link")
        picture = tools.screenshot(work / "html_export_page_1.png")
        xh.expect(near(picture.getpixel((int(rect[0]) + 4, int(rect[1]) + 4)), BLUE),
                  f"inside the link area {rect}: {picture.getpixel((int(rect[0]) + 4, int(rect[1]) + 4))}")
        tools.click(x, y)
        xh.wait_until(lambda: tools.evaluate("document.getElementById('picture').complete && "
                                             "document.body.dataset.page") == second_id,
                      what="page 2 after the click")
        page_two = tools.screenshot(work / "html_export_page_2.png")
        sx, sy, _ = tools.centre_of("#screen")
        xh.expect(near(page_two.getpixel((int(sx), int(sy))), RED), f"page 2 shows {page_two.getpixel((int(sx), int(sy)))}")
        bx, by, _ = tools.centre_of("#btnBack")
        tools.click(bx, by)
        xh.wait_until(lambda: tools.evaluate("document.body.dataset.page") == first_id, what="page 1 after Back")
        texts = tools.evaluate("document.getElementById('pageTexts').textContent")
        xh.expect(MARKUP in texts, f"the Label's text is not shown as text: {texts!r}")
        xh.expect(tools.evaluate("typeof window.hit") == "undefined", "the Label's markup ran")
        xh.expect(tools.evaluate("document.querySelectorAll('#viewer img').length") == 1,
                  "the Label's markup became an element")
        listed = tools.evaluate("Array.from(document.querySelectorAll('#pageList li')).map(li => li.textContent)")
        xh.expect(listed == ["Home", "Two"], f"the page list shows {listed}, the hidden page left out")
    finally:
        tools.close()
    if shots is not None:
        for name in ("html_export_page_1.png", "html_export_page_2.png"):
            shutil.copy(work / name, shots / name)


GREEN = (0x22, 0xAA, 0x44)
# Home's background below its components.
CREAM = (0xFF, 0xF3, 0xC0)
WEB = (1280, 1200)
# Two is wider and higher than the view; its link back to Home lies at its
# bottom right.
WIDE = (2000, 1400)
HOME_LINK = (1700, 1200, 200, 100)
# Titles as users type them (the project's is its file's name): kept as they
# are in the project, never decoded.
TWO_TITLE = "C++ tips & 50%25 off \u2014 Gr\u00fc\u00dfe"
PROJECT_TITLE = "Q+A 10%25 & Caf\u00e9"


def with_background(text, rgb):
    """A page document whose background is rgb."""
    value = str(int(argb(rgb)))
    text = re.sub(r"<backgroundColor>[^<]*</backgroundColor>", "", text)
    if re.search(r"<param\s*/>", text):
        return re.sub(r"<param\s*/>", f"<param><backgroundColor>{value}</backgroundColor></param>", text, count=1)
    if "<param>" in text:
        return text.replace("<param>", f"<param><backgroundColor>{value}</backgroundColor>", 1)
    return text.replace("</zodido>", f"<param><backgroundColor>{value}</backgroundColor></param></zodido>", 1)


def as_web_pair(source, target):
    """A web project: Home, 1280 x 1200 on a cream background, with a green bar
    at its left edge and the Button linked to Two; Two (red), 2000 x 1400 below
    Home in the tree, with a Button at its bottom right linked to Home. Returns
    Home's identifier."""
    entries = xh.read_project(source)
    first = xh.page_entry(entries)
    first_id = first[len("TVLB/"):-len(".tvlb")]
    second_id = str(uuid.uuid4()).upper()

    def sized(text, size=WEB):
        text = re.sub(r'platform="[^"]*"', 'platform="MtWeb"', text)
        text = re.sub(r'pageSize="[^"]*"', f'pageSize="({size[0]},{size[1]})"', text)
        for name, value in (("defaultW", size[0]), ("defaultH", size[1]), ("measureW", size[0]), ("measureH", size[1])):
            text = re.sub(rf'{name}="[^"]*"', f'{name}="{value}"', text)
        return text

    def linked(name, rect, target, z):
        x, y, bw, bh = rect
        return (f'<control controlID="{name}" controlTypeID="Button" x="{x}" y="{y}" w="{bw}" h="{bh}" zOrder="{z}">'
                f'<color>{argb(BLUE)}</color><text></text>'
                f'<links eventType="AtClick" animate="AmNone" animateAutoDelay="0" animateDuration="300">'
                f'<link targetPageID="{target}" linkType="ltPageLink" isApplyIncludePage="False" title="">'
                f'<area shape="0" alt="" ID="{{{uuid.uuid4()}}}" coords="(0,0,{bw},{bh})"/></link></links></control>')

    controls = (f'<control controlID="BAR" controlTypeID="Shape" x="0" y="0" w="40" h="60" zOrder="0">'
                f'<color>{argb(GREEN)}</color></control>' + linked("GO", (300, 100, 240, 120), second_id, 1))
    page_text = sized(entries[first].decode("utf-8-sig"))
    filling = (f'<control controlID="B1" controlTypeID="Shape" x="0" y="0" w="{WIDE[0]}" h="{WIDE[1]}" zOrder="0">'
               f'<color>{argb(RED)}</color></control>' + linked("HOME", HOME_LINK, first_id, 1))
    second_page = re.sub(r"<controls[^>]*/>", f"<controls>{filling}</controls>",
                         sized(page_text, WIDE).replace(first_id, second_id), count=1)
    xh.expect(filling in second_page, "the copied web page holds controls")
    def nest(text):
        index = ET.fromstring(text)
        home = index.find("pages/page")
        child = ET.fromstring(ET.tostring(home, encoding="unicode"))
        child.set("ID", second_id)
        child.set("name", TWO_TITLE)
        child.set("isLastOpen", "False")
        home.append(child)
        return ET.tostring(index, encoding="unicode")

    sized_source = Path(str(target) + ".sized")
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(sized_source, "w", zipfile.ZIP_DEFLATED) as new:
        for info in old.infolist():
            data = old.read(info.filename)
            if info.filename == first:
                data = b"\xef\xbb\xbf" + with_background(sized(data.decode("utf-8-sig")), CREAM).encode("utf-8")
            elif info.filename == "Main.tvlk":
                data = b"\xef\xbb\xbf" + sized(data.decode("utf-8-sig")).encode("utf-8")
            new.writestr(info, data)
    xh.add_page_controls(sized_source, target, controls,
                         {f"TVLB/{second_id}.tvlb": b"\xef\xbb\xbf" + second_page.encode("utf-8")}, nest)


def wait_page(tools, title, what):
    xh.wait_until(lambda: tools.evaluate("document.readyState === 'complete' && "
                                         "document.getElementById('picture').complete && "
                                         "document.getElementById('pageTitle').textContent") == title, what=what)


def scroll_state(tools):
    """How far the page is scrolled, and how far it can be: the view scrolls
    sideways, the window up and down."""
    return tools.evaluate("(() => { const c = document.getElementById('canvas'); "
                          "const d = document.scrollingElement; "
                          "return [c.scrollLeft, d.scrollTop, c.scrollWidth - c.clientWidth, "
                          "d.scrollHeight - d.clientHeight]; })()")


def check_selection_in_browser(executable, index, shots, work):
    tools = DevTools(executable, tempfile.mkdtemp(prefix="chromium-", dir=work))
    try:
        tools.call("Page.enable")
        tools.call("Page.navigate", url=index.as_uri())
        wait_page(tools, "Home", "Home in the browser")
        listed = tools.evaluate("Array.from(document.querySelectorAll('#pageList li')).map(li => li.textContent)")
        xh.expect(listed == ["Home", TWO_TITLE], f"the page list shows {listed}")
        for where in ("document.title", "document.getElementById('panelTitle').textContent"):
            shown = tools.evaluate(where)
            xh.expect(shown == PROJECT_TITLE, f"{where} shows {shown!r}, the project is {PROJECT_TITLE!r}")
        height = tools.evaluate("document.getElementById('screen').getBoundingClientRect().height")
        xh.expect(height == WEB[1], f"the page shows {height} px high, it is {WEB[1]}")
        shot = tools.screenshot(work / "html_export_wide_page.png")
        if shots is not None:
            shutil.copy(work / "html_export_wide_page.png", shots / "html_export_wide_page.png")
        _, _, screen = tools.centre_of("#screen")
        _, _, view = tools.centre_of("#canvas")
        xh.expect(screen[0] >= view[0], f"the page's left edge lies at {screen[0]}, left of the view at {view[0]}")
        bar = colour_box(shot, GREEN)
        xh.expect(bar is not None and bar[2] - bar[0] >= 36,
                  f"the green bar at the page's left edge shows as {bar}, not 40 px wide")
        # Below the components (they end at 220 px) the box shows the page's background.
        below = (int(screen[0]) + 100, int(screen[1]) + 500)
        seen = shot.getpixel(below) if below[0] < SHOT[0] and below[1] < SHOT[1] else None
        xh.expect(seen is not None and near(seen, CREAM), f"below the components at {below}: {seen}")
        x, y, _ = tools.centre_of(".link")
        tools.click(x, y)
        wait_page(tools, TWO_TITLE, "Two after the Button's link")
        two = tools.screenshot(work / "html_export_selection_two.png")
        sx, sy, _ = tools.centre_of("#screen")
        sx, sy = min(sx, two.width - 10), min(sy, two.height - 10)
        xh.expect(near(two.getpixel((int(sx), int(sy))), RED), f"Two shows {two.getpixel((int(sx), int(sy)))}")

        # Two scrolled to its bottom right, where its link to Home is.
        _, _, view = tools.centre_of("#canvas")
        xh.expect(scroll_state(tools)[2] > 0 and scroll_state(tools)[3] > 0, "Two is wider and higher than the view")
        tools.evaluate("document.getElementById('canvas').scrollTo(1e6, 0); window.scrollTo(0, 1e6)")
        xh.wait_until(lambda: (lambda st: st[0] >= st[2] - 1 and st[1] >= st[3] - 1)(scroll_state(tools)),
                      what="Two scrolled to its bottom right")
        tools.screenshot(work / "html_export_scrolled_two.png")
        x, y, rect = tools.centre_of(".link")
        xh.expect(rect[0] >= view[0] and rect[0] + rect[2] <= view[0] + view[2] + 1,
                  f"the link to Home at {rect} is in the view {view}")
        tools.click(x, y)
        wait_page(tools, "Home", "Home after Two's link")
        left, top, most_left, most_top = scroll_state(tools)
        xh.expect(most_left > 0 and most_top > 0, "Home is wider and higher than the view, so it could open scrolled")
        xh.expect((left, top) == (0, 0), f"Home opens scrolled to ({left}, {top}), not at its top left")
        home = tools.screenshot(work / "html_export_home_again.png")
        bar = colour_box(home, GREEN)
        _, _, view = tools.centre_of("#canvas")
        xh.expect(bar is not None and bar[2] - bar[0] >= 36 and bar[0] >= view[0],
                  f"Home's left edge (its green bar) shows as {bar}, the view starts at {view[0]}")
    finally:
        tools.close()
    if shots is not None:
        for name in ("html_export_selection_two.png", "html_export_scrolled_two.png", "html_export_home_again.png"):
            shutil.copy(work / name, shots / name)


def check_web_pictures(archive):
    """Home's picture ends at its components; its index sizes the page's box."""
    index = ET.fromstring(archive.read("app/Main.xml").decode("utf-8-sig"))
    home_id = index.find("pages/page").get("ID")
    info = json.loads(archive.read(f"app/pictures/{home_id}.json"))
    from PIL import Image
    import io
    picture = Image.open(io.BytesIO(archive.read(info["picture"])))
    twice = Image.open(io.BytesIO(archive.read(info["picture2x"])))
    xh.expect(picture.size == (WEB[0], 220), f"Home's picture is {picture.size}, its components end at 220 px")
    xh.expect(twice.size == (2 * WEB[0], 440), f"Home's 2x picture is {twice.size}")
    xh.expect(info.get("boxHeight") == WEB[1], f"Home's box is {info.get('boxHeight')} high, the page {WEB[1]}")
    xh.expect(info.get("background") == "#%02X%02X%02X" % CREAM, f"Home's background {info.get('background')}")


def export_selection(session, program_path, source, shots, keep, executable):
    """The web project exported with the scope "Current selection"."""
    # The project's title is its file's name.
    web = session.root / f"{PROJECT_TITLE}.tvlp"
    as_web_pair(source, web)
    out = session.root / "out-selection"
    settings = xh.wait_until(session.settings, what="the settings file")
    export = settings.setdefault("export", {})
    for key, value in (("IsHtmlScopeAll", False), ("IsAppScopeSelectedPromptAgain", False)):
        export[key] = str(value) if isinstance(export.get(key), str) else value
    export["HtmlTargetDir"] = str(out)
    session.write(session.XDG_DATA_HOME / "Tavlo2" / "options2.fsko", json.dumps(settings))
    program = session.start(program_path, [web])
    window = program.find_window("^Q.A 10%25 & Caf")
    package = out / f"{PROJECT_TITLE}.zip"
    keep(xh.export_from_menu(program, window, EXPORT_BUTTON, 2, "^Export to HTML$", package),
         "html_export_selection_dialog.png")
    program.close_window(window)
    xh.expect(program.wait_exit() == 0, "the program did not end with 0 after the selection export")
    with zipfile.ZipFile(package) as archive:
        index = ET.fromstring(archive.read("app/Main.xml").decode("utf-8-sig"))
        names = [e.get("name") for e in index.iter("page")]
        xh.expect(names == ["Home", TWO_TITLE], f"the selection's package holds {names}")
        xh.expect(index.get("name") == PROJECT_TITLE, f"the package's project is {index.get('name')!r}")
        check_web_pictures(archive)
        place = session.root / "unpacked-selection"
        archive.extractall(place)
    if executable is not None:
        check_selection_in_browser(executable, place / "index.html", shots, session.root)


def body(args):
    program_path, keep = xh.program_and_shots(args, __doc__)
    shots = Path(args[1]) if len(args) == 2 else None
    template = program_path.parent / "dat" / "Html.zip"
    with xh.Session() as session:
        p0, p1, p = (session.root / name for name in ("P0.tvlp", "P1.tvlp", "P.tvlp"))
        out = session.root / "out"
        session.save_blank_project(program_path, p0)
        as_phone(p0, p1)
        page_ids = two_pages(p1, p)
        settings = xh.wait_until(session.settings, what="the settings file")
        export = settings.setdefault("export", {})
        for key, value in (("IsHtmlAfterOpenFolder", False), ("IsHtmlScopeAll", True), ("IsHtmlShowAllPageNode", False),
                           ("IsHtmlShowControllerPanel", True), ("IsHtmlShowPreviewTools", True)):
            export[key] = str(value) if isinstance(export.get(key), str) else value
        export["HtmlTargetDir"] = str(out)
        preview = settings.setdefault("preview", {})
        preview["PreviewBackgroundColor"] = int(argb(BACKGROUND))
        session.write(session.XDG_DATA_HOME / "Tavlo2" / "options2.fsko", json.dumps(settings))

        program = session.start(program_path, [p])
        window = program.find_window("^P$")
        keep(xh.settled_screenshot(window, what="the project to paint"), "html_export_editor.png")
        package = out / "P.zip"
        keep(xh.export_from_menu(program, window, EXPORT_BUTTON, 2, "^Export to HTML$", package),
             "html_export_dialog.png")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "the program did not end with 0 after the export")

        export_selection(session, program_path, p0, shots, keep, browser())

        config = check_package(package, p, template)
        xh.expect(config.get("background") == "#%02X%02X%02X" % BACKGROUND, f"background {config.get('background')}")
        xh.expect(config.get("shell") in ("iPhone", "Android"), f"shell {config.get('shell')}")
        place = session.root / "unpacked"
        with zipfile.ZipFile(package) as archive:
            archive.extractall(place)
        executable = browser()
        if executable is None:
            print("SKIPPED: no Chromium to open the package in; scripts/install-deps installs it")
            sys.exit(xh.SKIPPED)
        check_in_browser(executable, place / "index.html", page_ids, shots, session.root)


if __name__ == "__main__":
    xh.main(body)
