"""Revisions of a team project from outside: the team service as a process and
team_peer programs.

Usage: team_revisions_peer_check.py TEAM_SERVICE TEAM_PEER

A makes "Plan", uploads it, edits Home and synchronises: two revisions. A
lists them newest first and saves the first one; Python's zipfile finds the
saved file a personal project (no "enterprise" element, a new project ID)
holding the pages of the upload, while the team file keeps its team data. B,
who is no contributor, is refused the list.
"""

import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

from team_peer_common import expect, fail, index, run, value


def project_id(text):
    found = re.search(r'<project[^>]*\sID="([^"]+)"', text)
    return found.group(1) if found else None


def main():
    service_program, peer = sys.argv[1], sys.argv[2]
    work = Path(tempfile.mkdtemp(prefix="team-revisions-"))
    service = subprocess.Popen([service_program, "ta:11:Ann", "tb:22:Bo"],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        first = service.stdout.readline().split()
        expect(first[:1] == ["port"], "the service names its port")
        api = f"http://127.0.0.1:{first[1]}/v6"
        a, b = work / "a", work / "b"
        code, lines = run(peer, a, "new", "Plan", "--user", "11")
        expect(code == 0, "A makes the project")
        code, lines = run(peer, a, "sync", value(lines, "file"), "--api", api, "--token", "ta", "--user", "11")
        expect(code == 0, "A uploads")
        team_file = value(lines, "file")
        upload_pages = None
        with zipfile.ZipFile(team_file) as archive:
            upload_pages = {n: archive.read(n) for n in archive.namelist() if n.endswith(".tvlb")}
        code, _ = run(peer, a, "edit", team_file, "--page", "Home", "--text", "second revision")
        expect(code == 0, "A edits Home")
        code, _ = run(peer, a, "sync", team_file, "--api", api, "--token", "ta", "--user", "11")
        expect(code == 0, "A synchronises")

        saved = work / "older.tvlp"
        code, lines = run(peer, a, "revisions", team_file, "--api", api, "--token", "ta", "--user", "11",
                          "--save", "1", "--to", str(saved))
        expect(code == 0, "A saves the first revision")
        listed = [line.split()[1] for line in lines if line.startswith("revision ")]
        expect(listed == ["2", "1"], "the revisions come newest first, numbered by place")
        expect(value(lines, "file") == str(saved), "the saved file is told")
        saved_index = index(saved).decode("utf-8-sig")
        expect("<enterprise" not in saved_index, "the saved revision holds no team data")
        expect(b"<enterprise" in index(team_file), "the team file keeps its team data")
        expect(project_id(saved_index) and project_id(saved_index) != project_id(index(team_file).decode("utf-8-sig")),
               "the saved revision has a new project ID")
        with zipfile.ZipFile(saved) as archive:
            saved_pages = {n: archive.read(n) for n in archive.namelist() if n.endswith(".tvlb")}
        expect(saved_pages == upload_pages, "the saved revision holds the upload's pages")

        code, lines = run(peer, b, "revisions", team_file, "--api", api, "--token", "tb", "--user", "22")
        expect(code == 1 and "toast You are not a contributor of this project." in lines,
               "B, no contributor, is refused the list")
        print("OK")
    finally:
        service.stdin.close()
        service.wait(timeout=30)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
