#!/usr/bin/env python3
"""Two copies of one project meet through the cloud stand-in run as its own
process: copy A goes up, gains an entry and goes up again; copy B comes down.
Python's zipfile then reads B: the cloud's entries, its own ones kept, no
thumbnail left.

Usage: cloud_peer_check.py STAND_IN PEER PROJECT
"""
import os
import shutil
import sys
import tempfile
import zipfile

from peer_check_support import environment, fail, run, stand_in_api

THUMBS = '9A5BF20F-8912-4F74-9E2A-3A99ECE6F33E'


def run_peer(peer, project, api, env, *extra):
    return run([peer, 'sync', project, '--api', api, '--token', 'tok-peer'] + list(extra), env)


def add_entry(path, name, data):
    """Rewrites the ZIP with one entry more (the way a save would)."""
    with zipfile.ZipFile(path) as old:
        items = [(info, old.read(info.filename)) for info in old.infolist()]
    tmp = path + '.new'
    with zipfile.ZipFile(tmp, 'w', zipfile.ZIP_DEFLATED) as new:
        for info, content in items:
            new.writestr(info.filename, content)
        new.writestr(name, data)
    os.replace(tmp, path)


def main():
    stand_in, peer, fixture = sys.argv[1:4]
    work = tempfile.mkdtemp(prefix='cloudpeer')
    env = environment(work)
    a = os.path.join(work, 'a', 'shop.tvlp')
    b = os.path.join(work, 'b', 'shop.tvlp')
    for path in (a, b):
        os.makedirs(os.path.dirname(path))
        shutil.copyfile(fixture, path)
    try:
        with stand_in_api(stand_in) as api:
            out = run_peer(peer, a, api, env, '--action', 'upload', '--comment', 'first')
            if 'dialog: Upload completed.' not in out:
                fail('copy A did not go up')
            add_entry(a, 'Config/extra.xml', '<extra/>')
            out = run_peer(peer, a, api, env, '--action', 'upload', '--comment', 'second')
            if 'dialog: Upload completed.' not in out:
                fail('the change of copy A did not go up')
            out = run_peer(peer, b, api, env, '--action', 'download')
            if 'dialog: Download completed.' not in out:
                fail('copy B did not come down')
            with zipfile.ZipFile(b) as merged:
                names = merged.namelist()
                if merged.testzip() is not None:
                    fail('the merged file is damaged')
                if merged.read('Config/extra.xml') != b'<extra/>':
                    fail('the cloud entry is missing from copy B: %s' % names)
            with zipfile.ZipFile(fixture) as original:
                kept = [n for n in original.namelist() if THUMBS not in n]
            missing = [n for n in kept if n not in names]
            if missing:
                fail('local entries were removed: %s' % missing)
            if any(THUMBS in n for n in names):
                fail('a thumbnail entry is left: %s' % names)
            out = run_peer(peer, b, api, env, '--action', 'download')
            if 'alert: The cloud data is already up to date.' not in out:
                fail('copy B is not in step after the merge')
            print('1 passed, 0 failed')
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
