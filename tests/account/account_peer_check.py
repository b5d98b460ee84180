"""The accounts from outside: a program logs in against an HTTP service named
in services.ini, runs again and logs in offline from its profile (confirmed by
the stored token: the profile keeps no password), and a damaged profile gives
the welcome dialog.

    account_peer_check.py <account_peer>
"""
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import threading
import urllib.parse
from email.parser import BytesParser
from email.policy import HTTP
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import service_signing  # noqa: E402

SECRET = "peer-signing-secret"
EMAIL = "ann@example.org"
PASSWORD = "Pä55 w&rd%1"
TOKEN = "Tök=en/42+x"


def signed(reply):
    return service_signing.signed(reply, SECRET)


def user_reply(email):
    return signed({"code": 0, "message": "", "payload": {
        "user": {"id": 7, "email": email, "name": "Ann", "teamRole": "admin"},
        "sid": TOKEN}})


class Service(BaseHTTPRequestHandler):
    logins = []
    confirmations = []

    def log_message(self, *args):
        pass

    def answer(self, reply):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def do_GET(self):
        address = urllib.parse.urlparse(self.path)
        if address.path != "/v6/user/userinfo":
            self.send_response(404)
            self.end_headers()
            return
        token = urllib.parse.parse_qs(address.query).get("Token", [""])[0]
        Service.confirmations.append(token)
        if token != TOKEN:
            self.answer(signed({"code": 1001, "message": "Token invalid"}))
            return
        self.answer(user_reply(EMAIL))

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        head = f"Content-Type: {self.headers['Content-Type']}\r\n\r\n".encode()
        message = BytesParser(policy=HTTP).parsebytes(head + body)
        fields = {part.get_param("name", header="content-disposition"): part.get_payload(decode=True).decode("utf-8")
                  for part in message.iter_parts()}
        if urllib.parse.urlparse(self.path).path != "/v6/user/login":
            self.send_response(404)
            self.end_headers()
            return
        Service.logins.append(fields)
        self.answer(user_reply(fields.get("email", "")))


def forms(secret):
    raw = secret.encode("utf-8")
    return [raw, secret.encode("utf-16-le"), secret.encode("utf-16-be"),
            urllib.parse.quote(secret, safe="").encode(), urllib.parse.quote_plus(secret).encode(),
            raw.hex().encode(), raw.hex().upper().encode()]


def main():
    peer = sys.argv[1]
    server = ThreadingHTTPServer(("127.0.0.1", 0), Service)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        env = dict(os.environ, XDG_DATA_HOME=str(root / "data"), XDG_CONFIG_HOME=str(root / "config"),
                   HOME=str(root), QT_QPA_PLATFORM="offscreen")
        data_root = root / "data" / "Tavlo2"
        data_root.mkdir(parents=True)
        (data_root / "services.ini").write_text(
            f"[services]\nApiBase=http://127.0.0.1:{server.server_port}/v6\nSigningSecret={SECRET}\n")

        def run(password):
            done = subprocess.run([peer, EMAIL, password], env=env, capture_output=True, text=True, timeout=240)
            check(done.returncode == 0, f"exit code {done.returncode}: {done.stderr}")
            return done.stdout.splitlines()

        first = run(PASSWORD)
        check(first == ["asked welcome WtWelcome", f"current {EMAIL} OnlineLogin"], f"first run: {first}")
        second = run("not-used")
        check(second == [f"current {EMAIL} OnlineLogin"], f"second run: {second}")
        # The profile keeps no password: the second run is confirmed by the stored token.
        check(len(Service.logins) == 1, f"logins: {len(Service.logins)}")
        check(Service.confirmations == [TOKEN], f"token confirmations: {Service.confirmations}")
        profile = data_root / "Tavlo.dat"
        check(profile.exists() and (profile.stat().st_mode & 0o777) == 0o600, "Tavlo.dat is 0600")
        for path in root.rglob("*"):
            if path.is_file():
                content = path.read_bytes()
                for secret in (PASSWORD, TOKEN):
                    for form in forms(secret):
                        check(form not in content, f"{path} holds a secret")

        profile.write_bytes(os.urandom(512))
        third = run(PASSWORD)
        check(third[:1] == ["asked welcome WtWelcome"], f"damaged profile: {third}")

    server.shutdown()
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
