"""Two team members synchronising one project from outside: the team service
as a process and two team_peer programs, each with its own data root.

Usage: team_peer_check.py TEAM_SERVICE TEAM_PEER

A makes "Shop" and uploads it (the push dialog, "Upload successfully.", the
copy renamed with its sync ID); B gets a copy; A frees Second and B locks it;
A edits Home, B edits Second;
A, B and A synchronise. Python's zipfile then finds the same page entries in
both files, each page changed since the upload, and a guest's upload is refused with the file left as it was.
"""

import shutil
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

from team_peer_common import fail, expect, run, value


def pages(path):
    with zipfile.ZipFile(path) as archive:
        return {name: archive.read(name) for name in archive.namelist() if name.endswith(".tvlb")}


def main():
    service_program, peer = sys.argv[1], sys.argv[2]
    work = Path(tempfile.mkdtemp(prefix="team-peers-"))
    service = subprocess.Popen([service_program, "ta:11:Ann", "tb:22:Bo", "tg:33:Gus:guest"],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        first = service.stdout.readline().split()
        expect(first[:1] == ["port"], "the service names its port")
        api = f"http://127.0.0.1:{first[1]}/v6"
        a, b, g = work / "a", work / "b", work / "g"

        code, lines = run(peer, a, "new", "Shop", "--user", "11")
        expect(code == 0, "A makes the project")
        made = value(lines, "file")
        code, lines = run(peer, a, "sync", made, "--api", api, "--token", "ta", "--user", "11")
        expect(code == 0 and "dialog push Shop" in lines, "the first sync is an upload")
        expect("toast Upload successfully." in lines, "the upload is told")
        expect(value(lines, "state") == "psNone psoNone veil=hidden", "the upload ends in step")
        file_a = value(lines, "file")
        expect(Path(file_a).name.endswith("_s1.tvlt"), "the copy's name holds the sync ID")
        with zipfile.ZipFile(file_a) as archive:
            expect(b'syncid="s1"' in archive.read("Main.tvlk"), "the file holds the sync ID")

        uploaded = pages(file_a)
        file_b = b / Path(file_a).relative_to(a)
        file_b.parent.mkdir(parents=True)
        shutil.copyfile(file_a, file_b)
        file_g = g / Path(file_a).relative_to(a)
        file_g.parent.mkdir(parents=True)
        shutil.copyfile(file_a, file_g)

        # The upload locked every page for A: A gives Second back and B takes it.
        code, lines = run(peer, a, "unlock", file_a, "--page", "Second", "--api", api, "--token", "ta", "--user", "11")
        expect(code == 0 and "holder Second 0" in lines, "A gives Second back")
        code, lines = run(peer, b, "lock", str(file_b), "--page", "Second", "--api", api, "--token", "tb", "--user", "22")
        expect(code == 0 and "holder Second 22" in lines, "B takes Second")
        expect(run(peer, a, "edit", file_a, "--page", "Home", "--text", "A was here")[0] == 0, "A edits")
        expect(run(peer, b, "edit", str(file_b), "--page", "Second", "--text", "B was here")[0] == 0, "B edits")
        for root, path, token, user in ((a, file_a, "ta", "11"), (b, str(file_b), "tb", "22"), (a, file_a, "ta", "11")):
            code, lines = run(peer, root, "sync", path, "--api", api, "--token", token, "--user", user)
            expect(code == 0 and value(lines, "state") == "psNone psoNone veil=hidden", "each sync ends in step")
            expect(not any(line.startswith("alert") for line in lines), "no sync alerts")
        pages_a, pages_b = pages(file_a), pages(file_b)
        expect(len(pages_a) == 2, "both pages are in A's file")
        expect(pages_a == pages_b, "both files hold the same pages")
        expect(all(pages_b[name] != uploaded[name] for name in uploaded), "both edits reached both files")

        expect(run(peer, g, "edit", str(file_g), "--page", "Home", "--text", "G")[0] == 0, "the guest edits")
        before = file_g.read_bytes()
        code, lines = run(peer, g, "sync", str(file_g), "--api", api, "--token", "tg", "--user", "33")
        expect(any(line.startswith("toast Guests may not change") for line in lines), "the guest's merge is refused")
        expect(value(lines, "state") == "psNeedSync psoNone veil=hidden", "the refusal leaves the need to sync")
        expect(file_g.read_bytes() == before, "the guest's file is as it was")
    finally:
        service.stdin.close()
        try:
            service.wait(timeout=30)
        except subprocess.TimeoutExpired:
            service.kill()
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


main()
