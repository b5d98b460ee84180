#!/usr/bin/env python3
"""A hostile web peer in a process of its own, on 127.0.0.1.

Answers every request (after reading it whole, so an upload has finished) with
the given head and body, then filler bytes as fast as the socket takes until
--bytes went out or the client hung up. Prints "port N" once, then one line per
connection: "sent <filler bytes> hangup" or "sent <filler bytes> end".
"""
import argparse
import socket
import sys
import threading


def unescape(text):
    return text.encode("latin-1").decode("unicode_escape").encode("latin-1")


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        piece = conn.recv(65536)
        if not piece:
            return False
        data += piece
    head, _, rest = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n"):
        if line.lower().startswith(b"content-length:"):
            length = int(line.split(b":", 1)[1].strip())
    while len(rest) < length:
        piece = conn.recv(1 << 20)
        if not piece:
            return False
        rest += piece
    return True


def serve(conn, args, lock):
    sent = 0
    outcome = "end"
    try:
        if read_request(conn):
            conn.sendall(unescape(args.head) + unescape(args.body))
            chunk = b"a" * (1 << 20)
            while sent < args.bytes:
                size = min(len(chunk), args.bytes - sent)
                conn.sendall(chunk[:size] if size < len(chunk) else chunk)
                sent += size
    except OSError:
        outcome = "hangup"
    finally:
        conn.close()
    with lock:
        print("sent %d %s" % (sent, outcome), flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--head", required=True)
    parser.add_argument("--body", default="")
    parser.add_argument("--bytes", type=int, default=1 << 40)
    args = parser.parse_args()
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    print("port %d" % server.getsockname()[1], flush=True)
    lock = threading.Lock()
    while True:
        conn, _ = server.accept()
        threading.Thread(target=serve, args=(conn, args, lock), daemon=True).start()


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
