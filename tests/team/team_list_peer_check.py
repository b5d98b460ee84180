"""The team project list from outside: the team service as a process and
team_peer programs, each with its own data root.

Usage: team_list_peer_check.py TEAM_SERVICE TEAM_PEER

Ann uploads "Shop" and "Blog"; Bo, a contributor of neither, lists nothing.
Ann's `team_peer list` prints both projects, a row each with its texts;
`team_peer fetch ID` writes a copy into a fresh data root as
"<title>__<syncid>.tvlt", which Python's zipfile opens and whose index holds
the sync ID. A list the service refuses prints the refusal and no rows.
"""

import shutil
import subprocess
import sys
import tempfile
import threading
import zipfile
from pathlib import Path

from team_peer_common import fail, expect, run, value


def rows(lines):
    """The listed projects: sync ID -> the row's texts after the ID."""
    found = {}
    for line in lines:
        fields = line.split("\t")
        if fields[0] == "project":
            found[fields[1]] = fields[2:]
    return found


def upload(peer, root, api, title):
    code, lines = run(peer, root, "new", title, "--user", "11")
    expect(code == 0, f"Ann makes {title}")
    code, lines = run(peer, root, "sync", value(lines, "file"), "--api", api, "--token", "ta", "--user", "11")
    expect(code == 0 and "toast Upload successfully." in lines, f"Ann uploads {title}")
    copy = Path(value(lines, "file"))
    with zipfile.ZipFile(copy) as archive:
        index = archive.read("Main.tvlk").decode()
    start = index.index('syncid="') + len('syncid="')
    return index[start:index.index('"', start)]


def main():
    service_program, peer = sys.argv[1], sys.argv[2]
    work = Path(tempfile.mkdtemp(prefix="team-list-"))
    try:
        code = run_check(service_program, peer, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(code)


def run_check(service_program, peer, work):
    service = subprocess.Popen([service_program, "ta:11:Ann", "tb:22:Bo"],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        first = service.stdout.readline().split()
        expect(first[:1] == ["port"], "the service names its port")
        api = f"http://127.0.0.1:{first[1]}/v6"
        # The service prints a line per request; they are read so that it never waits on a full pipe.
        threading.Thread(target=lambda: [None for _ in service.stdout], daemon=True).start()
        ann = work / "ann"
        shop = upload(peer, ann, api, "Shop")
        blog = upload(peer, ann, api, "Blog")
        expect(shop != blog and shop and blog, "two sync IDs")

        code, lines = run(peer, ann, "list", "--api", api, "--token", "ta", "--user", "11")
        listed = rows(lines)
        expect(code == 0 and "projects 2" in lines, "Ann's list holds two projects")
        expect(set(listed) == {shop, blog}, f"the listed IDs are {sorted(listed)}")
        # The service lists an upload with its index's name, a phone platform and a fixed time; nothing published.
        for sync_id, title in ((shop, "Shop"), (blog, "Blog")):
            expect(listed[sync_id] == [title, "MtMobile", "2026-03-04T05:06:07Z", "mine", "unpublished", "", "", ""],
                   f"the row of {title} shows {listed[sync_id]}")

        code, lines = run(peer, work / "bo", "list", "--api", api, "--token", "tb", "--user", "22")
        expect(code == 0 and "projects 0" in lines and not rows(lines), "Bo sees no project of Ann's")

        fresh = work / "fresh"
        code, lines = run(peer, fresh, "fetch", blog, "--api", api, "--token", "ta", "--user", "11")
        expect(code == 0, "the fetch ends with 0")
        copy = Path(value(lines, "file") or "")
        expect(copy.name == f"Blog__{blog}.tvlt" and copy.is_file(), f"the copy is {copy}")
        expect(copy.resolve().is_relative_to(fresh.resolve()), f"the copy lies outside the data root: {copy}")
        with zipfile.ZipFile(copy) as archive:
            expect(archive.testzip() is None, "the copy's entries read whole")
            expect(f'syncid="{blog}"'.encode() in archive.read("Main.tvlk"), "the copy's index holds the sync ID")

        code, lines = run(peer, fresh, "list", "--api", api, "--token", "nobody", "--user", "99")
        expect(code != 0 and not rows(lines) and any(line.startswith("toast ") for line in lines),
               "a refused list prints the refusal and no rows")
        code, lines = run(peer, fresh, "fetch", "no-such-id", "--api", api, "--token", "ta", "--user", "11")
        expect(code != 0 and not list((fresh / "Tavlo2" / "enterprise").glob("*no-such-id*")),
               "an unknown project writes no copy")
        print("PASSED")
        return 0
    finally:
        service.stdin.close()
        try:
            service.wait(timeout=30)
        except subprocess.TimeoutExpired:
            service.kill()
            service.wait()


if __name__ == "__main__":
    main()
