"""What the checks that drive tavlo_cloud_peer against the cloud stand-in
process share: a private environment, the stand-in's run and the peer's."""
import contextlib
import os
import subprocess
import sys


def fail(text):
    print('FAIL: ' + text)
    sys.exit(1)


def environment(work):
    """Settings and data of the peer's own, below WORK; offscreen."""
    env = dict(os.environ)
    env['XDG_DATA_HOME'] = os.path.join(work, 'data')
    env['XDG_CONFIG_HOME'] = os.path.join(work, 'config')
    env['QT_QPA_PLATFORM'] = 'offscreen'
    return env


@contextlib.contextmanager
def stand_in_api(stand_in):
    """Runs the stand-in for the block; yields the address it serves on."""
    server = subprocess.Popen([stand_in], stdout=subprocess.PIPE, text=True)
    try:
        api = server.stdout.readline().strip()
        if not api.startswith('http://127.0.0.1:'):
            fail('the stand-in printed %r' % api)
        yield api
    finally:
        server.terminate()
        server.wait(timeout=30)


def run(args, env):
    """Runs the peer, echoes what it printed; its standard output."""
    done = subprocess.run(args, env=env, capture_output=True, text=True, timeout=240)
    print('$ ' + ' '.join(args[1:]))
    print(done.stdout + done.stderr)
    if done.returncode != 0:
        fail('the peer exited with %d' % done.returncode)
    return done.stdout
