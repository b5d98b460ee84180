"""What the team checks from outside share: failing with a message, running a
team_peer program with its own data root, and reading its output and files."""

import os
import subprocess
import sys
import zipfile


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def expect(condition, message):
    if not condition:
        fail(message)


def run(peer, root, *args):
    env = dict(os.environ, XDG_DATA_HOME=str(root), XDG_CONFIG_HOME=str(root / "config"), QT_QPA_PLATFORM="offscreen")
    done = subprocess.run([peer, *args], env=env, capture_output=True, text=True, timeout=300)
    print(f"$ team_peer {' '.join(args)}\n" + done.stdout + done.stderr)
    return done.returncode, done.stdout.splitlines()


def value(lines, key):
    for line in lines:
        if line.startswith(key + " "):
            return line[len(key) + 1:]
    return None


def index(path):
    with zipfile.ZipFile(path) as archive:
        return archive.read("Main.tvlk")
