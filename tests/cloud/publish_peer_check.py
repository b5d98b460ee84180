#!/usr/bin/env python3
"""Publishing from outside, against the cloud stand-in run as its own process:
the peer uploads and publishes a project, prints its share address and writes
the result dialog's QR code; zbarimg reads the code back; the project list
then shows the project as published.

Usage: publish_peer_check.py STAND_IN PEER PROJECT
"""
import os
import shutil
import subprocess
import sys
import tempfile

from peer_check_support import environment, fail, run, stand_in_api


def value(out, key):
    for line in out.splitlines():
        if line.startswith(key + ': '):
            return line[len(key) + 2:]
    return None


def main():
    stand_in, peer, fixture = sys.argv[1:4]
    work = tempfile.mkdtemp(prefix='publishpeer')
    env = environment(work)
    project = os.path.join(work, 'shop.tvlp')
    shutil.copyfile(fixture, project)
    qr = os.path.join(work, 'qr.png')
    with stand_in_api(stand_in) as api:
        out = run([peer, 'publish', project, '--api', api, '--token', 'tok-peer', '--qr', qr, '--view'], env)
        share = value(out, 'share')
        if not share or not share.startswith('http://127.0.0.1:'):
            fail('no share address printed')
        if value(out, 'view') != 'opened':
            fail('"View project" did not reach the desktop')
        if value(out, 'code') is None or value(out, 'password') is None:
            fail('no view code or password line')
        if os.path.exists(qr):
            read = subprocess.run(['zbarimg', '--raw', '-q', qr], capture_output=True, text=True, timeout=60)
            if read.stdout.strip() != share:
                fail('the QR code reads %r, not %r' % (read.stdout.strip(), share))
        elif value(out, 'code'):
            fail('a phone project wrote no QR code')
        out = run([peer, 'list', '--api', api, '--token', 'tok-peer'], env)
        rows = [line for line in out.splitlines() if line.startswith('row: ')]
        if not any(share in row and row.endswith('|Unpublish') for row in rows):
            fail('the list does not show the project as published: %s' % rows)
    print('OK')


if __name__ == '__main__':
    main()
