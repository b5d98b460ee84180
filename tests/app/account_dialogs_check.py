"""The account dialogs of the real program from outside, on a private X server,
against a Python stand-in of the account and notice services that
services.ini names.

Usage: account_dialogs_check.py PROGRAM [OUTPUT_FOLDER]

With nobody remembered the window "Start" appears; its "Log in" leads to the
login dialog, whose title-bar button opens "Network proxy" and whose link the
register panel. A suspended account gets "Abnormal account" and no alert; a
wrong password gets the service's refusal in a "Prompt" box and the dialog
stays; the right one, typed and sent with Return, shows the
main window with its start page (one "/article/random", without the token).
The avatar opens "User information", its pencil
"Modify nickname". Within 10 s of the login a notice panel appears at the bottom right,
"notice/notices.xml" holds its title URL-encoded, and its close button posts
"messageID". A second start logs in from the profile without any dialog,
confirmed by the stored token (the profile keeps no password).
A first start that signs up ends on the welcome dialog's greeting. Screenshots go
to OUTPUT_FOLDER.
"""

import json
import sys
import xml.etree.ElementTree as ET
import threading
import urllib.parse
from email.parser import BytesParser
from email.policy import HTTP
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import service_signing  # noqa: E402
import xvfb_harness as xh  # noqa: E402

SECRET = "dialogs-check-secret"
EMAIL = "ann@example.org"
PASSWORD = "secret-1"
TOKEN = "tok-ann-42"
REFUSAL = "Wrong e-mail or password."
HELD = "held@example.org"
HELD_TEXT = "Account on hold: mail us."
# Where the welcome dialog's "Log in" button and the login dialog's title-bar
# button sit (no window manager: no frame, no shadow).
WELCOME_LOGIN = (231 + 200 + 75, 318)
LOGIN_PROXY_BUTTON = (480 - 12 - 26 - 4 - 15, 24)
REGISTER_LINK = (110, 336)
REGISTER_BACK = (375, 424)
NICKNAME_PENCIL = (535, 181)
NOTICES_TAB = (170, 76)
WELCOME_SIGN_UP = (231 + 30 + 75, 318)
AGREEMENT_BOX = (70, 340)
REGISTER_BUTTON = (225, 424)
WELCOME_START = (231 + 30 + 75, 17 + 300 + 18)
NEW_EMAIL = "new@example.org"
NOTICE_ID = "m-1"
NOTICE_TITLE = "Spring & <News> 50% off, 春季"
PANEL_STROKE = (0x99, 0x99, 0x99)
AVATAR_GREY = (0xB0, 0xB0, 0xB0)


def signed(reply):
    return service_signing.signed(reply, SECRET)


USER = {"user": {"id": 7, "email": EMAIL, "name": "Ann", "teamRole": "admin"}, "sid": TOKEN}


class Service(BaseHTTPRequestHandler):
    seen = []
    lock = threading.Lock()

    def log_message(self, *args):
        pass

    def reply(self, body, status=200):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def fields(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        kind = self.headers.get("Content-Type", "")
        if kind.startswith("multipart/"):
            head = f"Content-Type: {kind}\r\n\r\n".encode()
            message = BytesParser(policy=HTTP).parsebytes(head + body)
            return {part.get_param("name", header="content-disposition"): part.get_payload(decode=True).decode()
                    for part in message.iter_parts()}
        return {k: v[0] for k, v in urllib.parse.parse_qs(body.decode("utf-8")).items()}

    def record(self, method, fields=None):
        url = urllib.parse.urlparse(self.path)
        with Service.lock:
            Service.seen.append((method, url.path, urllib.parse.parse_qs(url.query), fields or {}))
        return url.path

    def do_GET(self):
        path = self.record("GET")
        if path == "/v6/user/userinfo":
            self.reply(signed({"code": 0, "message": "", "payload": USER}))
        elif path == "/v6/message/all":
            notice = {"ID": NOTICE_ID, "title": NOTICE_TITLE, "content": "Fresh templates are in.", "image": "",
                      "url": "https://example.org/news", "level": 1, "readed": False, "thumb_image": "",
                      "addTime": "2026-03-04T05:06:07Z", "abstract": ""}
            self.reply(json.dumps({"code": 0, "message": "", "payload": [notice]}).encode("utf-8"))
        elif path == "/v6/article/random":
            self.reply(json.dumps({"code": 0, "message": "", "payload": []}).encode())
        else:
            self.reply(b"{}", 404)

    def do_POST(self):
        fields = self.fields()
        path = self.record("POST", fields)
        if path == "/v6/message/setreaded":
            self.reply(json.dumps({"code": 0, "message": ""}).encode())
        elif path == "/v6/user/register":
            user = {"user": {"id": 8, "email": fields.get("email", ""), "name": "New"}, "sid": "tok-new"}
            self.reply(signed({"code": 0, "message": "", "payload": user}))
        elif path == "/v6/user/login":
            if fields.get("email") == HELD:
                self.reply(signed({"code": 1003, "message": HELD_TEXT}))
            elif fields.get("password") != PASSWORD:
                self.reply(signed({"code": 1001, "message": REFUSAL}))
            else:
                self.reply(signed({"code": 0, "message": "", "payload": USER}))
        else:
            self.reply(b"{}", 404)


def requests_to(path):
    with Service.lock:
        return [entry for entry in Service.seen if entry[1] == path]


def grey_avatar(window):
    """The middle of the grey default avatar in the window's toolbar."""
    picture = xh.screenshot(window)
    points = [(x, y) for y in range(0, 50) for x in range(picture.width // 2, picture.width)
              if picture.pixel(x, y) == AVATAR_GREY]
    xh.expect(points, "no grey avatar in the toolbar")
    xs = sorted(p[0] for p in points)
    ys = sorted(p[1] for p in points)
    return xs[len(xs) // 2], ys[len(ys) // 2]


def panel_shown(window):
    """Whether a notice panel's grey outline stands 20 px from the bottom-right corner."""
    picture = xh.screenshot(window)
    left = picture.width - 20 - 480
    return all(picture.pixel(x, picture.height - 20 - 75) == PANEL_STROKE for x in (left,))


def spinning(window):
    """Whether the busy indicator turns in the middle of the user information."""
    picture = xh.screenshot(window)
    return any(picture.pixel(x, y) != (0xFF, 0xFF, 0xFF) for x in range(285, 316) for y in range(195, 226))


def wait_gone(title):
    xh.wait_until(lambda: not xh.visible_windows(f"^{title}$"), what=f"the window {title!r} to close")


def shot(window, output, name, what):
    picture = xh.settled_screenshot(window, what)
    if output is not None:
        picture.save(output / name)
    return picture


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    output = Path(args[1]) if len(args) == 2 else None
    if output is not None:
        output.mkdir(parents=True, exist_ok=True)
    server = ThreadingHTTPServer(("127.0.0.1", 0), Service)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        with xh.Session() as session:
            session.write(session.XDG_DATA_HOME / "Tavlo2" / "services.ini",
                          f"[services]\nApiBase=http://127.0.0.1:{server.server_port}/v6\n"
                          f"SigningSecret={SECRET}\n")
            program = session.start(program_path)
            welcome = program.find_window("^Start$")
            shot(welcome, output, "account_welcome.png", "the welcome dialog to paint")
            program.click(welcome, *WELCOME_LOGIN)
            login = program.find_window("^Login$")
            shot(login, output, "account_login.png", "the login dialog to paint")
            program.click(login, *LOGIN_PROXY_BUTTON)
            proxy = program.find_window("^Network proxy$")
            shot(proxy, output, "account_proxy.png", "the proxy dialog to paint")
            program.send_keys(proxy, "Escape")
            wait_gone("Network proxy")
            program.click(login, *REGISTER_LINK)
            program.wait_title(login, "Register")
            shot(login, output, "account_register.png", "the register panel to paint")
            program.click(login, *REGISTER_BACK)
            program.wait_title(login, "Login")
            program.type_text(login, HELD)
            program.send_keys(login, "Tab")
            program.type_text(login, PASSWORD)
            program.send_keys(login, "Return")
            abnormal = program.find_window("^Abnormal account$")
            shot(abnormal, output, "account_abnormal.png", "the abnormal-account dialog to paint")
            program.send_keys(abnormal, "Return")
            wait_gone("Abnormal account")
            xh.expect(not xh.visible_windows("^Prompt$"), "an abnormal account also got an alert")
            program.send_keys(login, "shift+Tab", "ctrl+a")
            program.type_text(login, EMAIL)
            program.send_keys(login, "Tab", "ctrl+a")
            program.type_text(login, "wrong-pass")
            program.send_keys(login, "Return")
            prompt = program.find_window("^Prompt$")
            shot(prompt, output, "account_refusal.png", "the refusal to paint")
            sent = [entry[3].get("email") for entry in requests_to("/v6/user/login")]
            xh.expect(sent == [HELD, EMAIL], f"the logins sent: {sent}")
            program.send_keys(prompt, "Return")
            wait_gone("Prompt")
            xh.expect(xh.visible_windows("^Login$"), "the login dialog closed after a refusal")
            program.send_keys(login, "ctrl+a")
            program.type_text(login, PASSWORD)
            program.send_keys(login, "Return")
            wait_gone("Login")
            wait_gone("Start")
            main = program.find_window("^Tavlo$")
            xh.wait_until(lambda: requests_to("/v6/article/random"), what="the start page's article request")
            shot(main, output, "account_main_window.png", "the main window to paint")
            articles = requests_to("/v6/article/random")
            xh.expect(len(articles) == 1, f"{len(articles)} article requests")
            xh.expect(not any(name.lower() == "token" for name in articles[0][2]), "the article request carries the token")
            # The notices start with the login: one Level1 notice pops up at the bottom right.
            cache = session.XDG_DATA_HOME / "Tavlo2" / "notice" / "notices.xml"
            xh.wait_until(lambda: panel_shown(main), what="the notice panel")
            shot(main, output, "account_notice_panel.png", "the notice panel to paint")
            xh.wait_until(cache.exists, what="the notices cache")
            cached = cache.read_text(encoding="utf-8")
            titles = [node.text or "" for node in ET.fromstring(cached).iter("title")]
            xh.expect(titles and urllib.parse.unquote_plus(titles[0]) == NOTICE_TITLE, f"cached titles: {titles}")
            xh.expect("<News>" not in cached and "&amp;" not in titles[0], "the cached title is not URL-encoded")
            picture = xh.screenshot(main)
            program.click(main, picture.width - 40, picture.height - 150)
            xh.wait_until(lambda: requests_to("/v6/message/setreaded"), what="the notice marked read")
            read = requests_to("/v6/message/setreaded")[0][3]
            xh.expect(read.get("messageID") == NOTICE_ID, f"the read mark sent {read}")
            xh.wait_until(lambda: not panel_shown(main), what="the notice panel to close")
            program.click(main, *grey_avatar(main))
            info = program.find_window("^User information$")
            # The dialog refreshes the user when it opens; the picture is taken after the answer.
            xh.wait_until(lambda: requests_to("/v6/user/userinfo"), what="the user information request")
            xh.wait_until(lambda: not spinning(info), what="the refresh to end")
            shot(info, output, "account_user_info.png", "the user information to paint")
            program.click(info, *NICKNAME_PENCIL)
            nickname = program.find_window("^Modify nickname$")
            shot(nickname, output, "account_nickname.png", "the nickname dialog to paint")
            program.send_keys(nickname, "Escape")
            wait_gone("Modify nickname")
            program.click(info, *NOTICES_TAB)
            shot(info, output, "account_user_info_notices.png", "the notices tab to paint")
            program.send_keys(info, "Escape")
            wait_gone("User information")
            program.close_window(main)
            xh.expect(program.wait_exit() == 0, "closing the program did not end with 0")

            # The profile keeps no password: the second start confirms the stored token.
            logins = len(requests_to("/v6/user/login"))
            confirmations = len(requests_to("/v6/user/userinfo"))
            second = session.start(program_path)
            main = second.find_window("^Tavlo$")
            xh.wait_until(lambda: len(requests_to("/v6/user/userinfo")) > confirmations,
                          what="the background confirmation")
            confirmed = requests_to("/v6/user/userinfo")[confirmations]
            xh.expect(confirmed[2].get("Token") == [TOKEN], f"the confirmation sent {confirmed[2]}")
            xh.expect(len(requests_to("/v6/user/login")) == logins, "the second start sent a login")
            xh.expect(not xh.visible_windows("^(Login|Start)$"), "the second start showed an account dialog")
            second.close_window(main)
            xh.expect(second.wait_exit() == 0, "closing the second program did not end with 0")

        # A first start that registers: the welcome dialog turns to its greeting.
        with xh.Session() as session:
            session.write(session.XDG_DATA_HOME / "Tavlo2" / "services.ini",
                          f"[services]\nApiBase=http://127.0.0.1:{server.server_port}/v6\n"
                          f"SigningSecret={SECRET}\n")
            program = session.start(program_path)
            welcome = program.find_window("^Start$")
            program.click(welcome, *WELCOME_SIGN_UP)
            register = program.find_window("^Register$")
            program.type_text(register, NEW_EMAIL)
            program.send_keys(register, "Tab")
            program.type_text(register, PASSWORD)
            program.send_keys(register, "Tab")
            program.type_text(register, PASSWORD)
            program.click(register, *AGREEMENT_BOX)
            program.click(register, *REGISTER_BUTTON)
            wait_gone("Register")
            xh.wait_until(lambda: requests_to("/v6/user/register"), what="the registration")
            shot(welcome, output, "account_welcome_start.png", "the greeting to paint")
            program.click(welcome, *WELCOME_START)
            wait_gone("Start")
            main = program.find_window("^Tavlo$")
            program.close_window(main)
            xh.expect(program.wait_exit() == 0, "closing the registered program did not end with 0")
    finally:
        server.shutdown()


if __name__ == "__main__":
    xh.main(body)
