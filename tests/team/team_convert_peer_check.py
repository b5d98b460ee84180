"""Conversion and page locks from outside: the team service as a process and
team_peer programs, each member with its own data root.

Usage: team_convert_peer_check.py TEAM_SERVICE TEAM_PEER

A makes a personal project, converts it into a team copy and uploads that;
B gets a copy and asks for the lock of Home, which A holds since the upload:
the refusal names A; B may not publish it, A may. Python's zipfile: the personal file is byte for byte as
it was and holds no team data, the team copy holds "enterprise".
"""

import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from team_peer_common import fail, expect, run, value, index


def main():
    service_program, peer = sys.argv[1], sys.argv[2]
    work = Path(tempfile.mkdtemp(prefix="team-convert-"))
    service = subprocess.Popen([service_program, "ta:11:Ann", "tb:22:Bo"],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        first = service.stdout.readline().split()
        expect(first[:1] == ["port"], "the service names its port")
        api = f"http://127.0.0.1:{first[1]}/v6"
        a, b = work / "a", work / "b"
        a.mkdir()
        personal = a / "Shop.tvlp"

        code, _ = run(peer, a, "new", "Shop", "--user", "11", "--personal", str(personal))
        expect(code == 0 and personal.exists(), "A makes a personal project")
        before = personal.read_bytes()
        expect(b"<enterprise" not in index(personal), "a personal project holds no team data")

        code, lines = run(peer, a, "convert", str(personal), "--user", "11")
        expect(code == 0, "the conversion succeeds")
        copy = Path(value(lines, "file"))
        expect(re.fullmatch(r"Shop_[0-9A-Fa-f-]{36}_\.tvlt", copy.name) is not None, "the copy is named Shop_<GUID>_.tvlt")
        expect(personal.read_bytes() == before, "the personal file is unchanged")
        expect(b"<enterprise" in index(copy), "the team copy holds the team data")

        code, lines = run(peer, a, "sync", str(copy), "--api", api, "--token", "ta", "--user", "11")
        expect(code == 0 and "toast Upload successfully." in lines, "A uploads the team copy")
        uploaded = Path(value(lines, "file"))
        expect(uploaded.name.endswith("_s1.tvlt"), "the uploaded copy's name holds the sync ID")

        copy_b = b / uploaded.relative_to(a)
        copy_b.parent.mkdir(parents=True)
        shutil.copyfile(uploaded, copy_b)
        code, lines = run(peer, b, "lock", str(copy_b), "--page", "Home", "--api", api, "--token", "tb", "--user", "22")
        expect(code == 0, "B's lock request is answered")
        expect('toast "Home" is being edited by Ann.' in lines, "the refusal names the holder")
        expect("holder Home 0" in lines, "B holds nothing")
        expect(not any(line.startswith("prompt") for line in lines), "no start-of-editing prompt after a refusal")
        expect(personal.read_bytes() == before, "the personal file is still unchanged")

        code, lines = run(peer, b, "publish", str(copy_b), "--api", api, "--token", "tb", "--user", "22")
        expect("toast You are not a contributor of this project." in lines, "B may not publish A's project")
        code, lines = run(peer, a, "publish", str(uploaded), "--api", api, "--token", "ta", "--user", "11")
        published = value(lines, "published")
        expect(code == 0 and published is not None and published.startswith("s1 "), "A publishes and sees where it lives")
        expect(value(lines, "state") == "veil=hidden", "the veil is gone")
    finally:
        service.stdin.close()
        try:
            service.wait(timeout=30)
        except subprocess.TimeoutExpired:
            service.kill()
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


main()
