"""A project template of the template service, chosen in the new-project
dialog of the real program on a private X server.

Usage: template_download_check.py PROGRAM [OUTPUT_FOLDER]

A small HTTP stand-in of the template service runs on 127.0.0.1 and
"services.ini" in the data root points ApiBase at it; with a service named,
the program asks for a login at start, which the stand-in grants through the
welcome and login dialogs. Ctrl+Shift+N opens
"New project"; "Select template" shows the template page, which lists the
service's template "Shop" with its thumbnail; a double click on it downloads
it and the window opens it as a new project (title "Project"). The file lies
in "templates/project/shop_1/", and the index "index.xml" beside it, read
with xml.etree, lists the template with ISO 8601 dates. Saved, the project
holds the template's page "Storefront". OUTPUT_FOLDER gets the dialog's two
pages as PNG files.
"""

import hashlib
import json
import re
import sys
import threading
import xml.etree.ElementTree as ET
from datetime import datetime
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from urllib.parse import parse_qs, urlparse

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

TEMPLATE_ID = "shop_1"
MARKER_PAGE = "Storefront"
# Points inside the dialog's window (its shadow margin included).
SELECT_TEMPLATE = (888, 639)
SECOND_ITEM = (387, 250)
THUMB_RGB = (0x20, 0x90, 0x40)
# A named service host requires a login at start: the welcome dialog's "Log in",
# then the login dialog, against the stand-in's signed answer.
SECRET = "template-check-secret"
WELCOME_LOGIN = (506, 318)


def signed(reply):
    """The reply with the "sign" the account service adds (members sorted, the secret last)."""
    def canonical(value):
        if isinstance(value, dict):
            return "&".join(sorted(f"{k}={canonical(v)}" for k, v in value.items()))
        return value if isinstance(value, str) else json.dumps(value)
    reply = dict(reply)
    reply["sign"] = hashlib.md5((canonical(reply) + "&key=" + SECRET).encode()).hexdigest().upper()
    return json.dumps(reply).encode()


class TemplateService:
    """The template service's paths the dialog uses, and the files it hands out."""

    def __init__(self, template_bytes, thumb_bytes):
        self.files = {f"/files/{TEMPLATE_ID}.tvlp": template_bytes, f"/thumbs/{TEMPLATE_ID}.png": thumb_bytes}
        self.asked = []
        service = self

        class Handler(BaseHTTPRequestHandler):
            def do_GET(self):
                url = urlparse(self.path)
                query = {k: v[0] for k, v in parse_qs(url.query).items()}
                service.asked.append((url.path, query))
                if url.path in service.files:
                    self.answer(200, service.files[url.path], "application/octet-stream")
                    return
                payload = service.payload(url.path, query)
                if payload is None:
                    self.answer(404, b"not here", "text/plain")
                    return
                body = json.dumps({"code": 0, "message": "", "payload": payload}).encode()
                self.answer(200, body, "application/json; charset=utf-8")

            def do_POST(self):
                self.rfile.read(int(self.headers.get("Content-Length", "0")))
                if urlparse(self.path).path != "/v6/user/login":
                    self.answer(404, b"not here", "text/plain")
                    return
                user = {"user": {"id": 7, "email": "ann@example.org", "name": "Ann"}, "sid": "tok"}
                self.answer(200, signed({"code": 0, "message": "", "payload": user}), "application/json")

            def answer(self, status, body, kind):
                self.send_response(status)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    def payload(self, path, query):
        if path == "/v6/template/categories":
            return [{"id": 7, "name": "Shops"}] if query.get("type") == "template" else []
        if path == "/v6/template/templates":
            return {"templates": [{
                "id": TEMPLATE_ID, "name": "Shop", "platform": "MtMobile", "width": 375, "height": 667,
                "project_version": "2.9", "page_version": "5.3", "category_id": 7, "page_count": 1,
                "author_name": "Ann", "thumb_URL": f"{self.base}/thumbs/{TEMPLATE_ID}.png",
                "addtime": "2021-03-04T05:06:07Z", "updatetime": "2021-03-05T10:00:00+02:00"}]}
        if path == "/v6/template/samples":
            return {"samples": []}
        if path == "/v6/template/download" and query.get("id") == TEMPLATE_ID:
            return {"URL": f"{self.base}/files/{TEMPLATE_ID}.tvlp"}
        return None

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *error):
        self.server.shutdown()
        self.server.server_close()
        return False


def thumbnail_png(path):
    """A small one-coloured PNG."""
    r, g, b = THUMB_RGB
    xh.Picture(40, 30, bytes((b, g, r, 0)) * (40 * 30)).save(path)
    return Path(path).read_bytes()


def rename_first_page(text):
    found = re.search(r'<page [^>]*name="[^"]*"', text)
    xh.expect(found is not None, f"the index lists no page: {text[:400]}")
    renamed = re.sub(r'name="[^"]*"', f'name="{MARKER_PAGE}"', found.group(0))
    return text[:found.start()] + renamed + text[found.end():]


def has_colour(picture, rgb):
    return any(picture.pixel(x, y) == rgb for y in range(0, picture.height, 2) for x in range(0, picture.width, 2))


def iso_utc(text):
    xh.expect(re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", text or "") is not None,
              f"{text!r} is no ISO 8601 UTC time")
    return datetime.fromisoformat(text.replace("Z", "+00:00"))


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    output = Path(args[1]) if len(args) == 2 else None
    with xh.Session() as session:
        blank = session.root / "B.tvlp"
        session.save_blank_project(program_path, blank)
        template = session.root / "T.tvlp"
        xh.add_page_controls(blank, template, "", edit_index=rename_first_page)
        thumb = thumbnail_png(session.root / "thumb.png")

        with TemplateService(template.read_bytes(), thumb) as service:
            session.write(session.XDG_DATA_HOME / "Tavlo2" / "services.ini",
                          f"[services]\nApiBase={service.base}/v6\nSigningSecret={SECRET}\n")
            program = session.start(program_path)
            welcome = program.find_window("^Start$")
            program.click(welcome, *WELCOME_LOGIN)
            login = program.find_window("^Login$")
            program.type_text(login, "ann@example.org")
            program.send_keys(login, "Tab")
            program.type_text(login, "secret-1")
            program.send_keys(login, "Return")
            window = program.find_window("^Tavlo$")
            program.send_keys(window, "ctrl+shift+n")
            dialog = program.find_window("^New project$")
            first = xh.settled_screenshot(dialog, "the new-project dialog to paint")
            program.click(dialog, *SELECT_TEMPLATE)
            program.wait_title(dialog, "New project - Template")
            # The list fills from the service; the thumbnail arrives after it.
            xh.wait_until(lambda: has_colour(xh.screenshot(dialog), THUMB_RGB), what="the template's thumbnail")
            second = xh.settled_screenshot(dialog, "the template page to paint")
            if output is not None:
                output.mkdir(parents=True, exist_ok=True)
                first.save(output / "new_project_dialog.png")
                second.save(output / "new_project_templates.png")
            xh.double_click(dialog, *SECOND_ITEM)
            xh.wait_until(lambda: dialog not in xh.visible_windows(), what="the dialog to close")
            program.wait_title(window, "Project")

            asked = [path for path, _ in service.asked]
            xh.expect(asked.count("/v6/template/download") == 1, f"the service was asked {asked}")
            downloaded = session.XDG_DATA_HOME / "Tavlo2" / "templates" / "project" / TEMPLATE_ID / "Shop.tvlp"
            xh.expect(downloaded.is_file(), f"no template file at {downloaded}")
            xh.expect(downloaded.read_bytes() == template.read_bytes(), "the downloaded file differs from the served one")

            index = ET.parse(session.XDG_DATA_HOME / "Tavlo2" / "templates" / "index.xml").getroot()
            items = [item for item in index.iter("templateItem") if item.get("ID") == TEMPLATE_ID]
            xh.expect(len(items) == 1, f"the index lists {len(items)} entries for {TEMPLATE_ID}")
            item = items[0]
            xh.expect(item.get("templateType") == "ttProjectTemplate" and item.get("title") == "Shop",
                      f"the index entry is {item.attrib}")
            xh.expect(iso_utc(item.get("addTime")) == datetime.fromisoformat("2021-03-04T05:06:07+00:00"),
                      f"addTime is {item.get('addTime')}")
            xh.expect(iso_utc(item.get("updateTime")) == datetime.fromisoformat("2021-03-05T08:00:00+00:00"),
                      f"updateTime is {item.get('updateTime')}")

            saved = session.root / "S.tvlp"
            program.save_as(window, saved)
            program.wait_title(window, "S")
            entries = xh.read_project(saved)
            pages = [page.get("name") for page in ET.fromstring(entries["Main.tvlk"].decode("utf-8-sig")).iter("page")]
            xh.expect(pages == [MARKER_PAGE], f"the saved project's pages are {pages}")
            program.close_window(window)
            xh.expect(program.wait_exit() == 0, "the program did not end with 0")


xh.main(body)
