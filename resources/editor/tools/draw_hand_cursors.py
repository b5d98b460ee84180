#!/usr/bin/env python3
"""Draws the page editor's hand cursors as 32 x 32 PNG files in ..: an open
hand ("cur_hand2.png", shown while the page can be dragged) and a closed hand
("cur_hand3.png", shown while it is being dragged). The hot spot is the
middle, (16, 16). Standard library only.

A hand is a union of capsules and a rounded box, given by their signed
distances; every pixel is sampled 4 x 4 times: inside by more than the outline
width is white, the outline band black, outside transparent."""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 32
SUB = 4
OUTLINE = 1.0


def capsule(ax, ay, bx, by, r):
    def sdf(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy or 1)))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return sdf


def rounded_box(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return sdf


OPEN_HAND = [
    rounded_box(10.0, 15.0, 24.0, 28.0, 4.5),
    capsule(12.0, 17.0, 12.0, 7.0, 1.75),
    capsule(15.5, 17.0, 15.5, 5.0, 1.75),
    capsule(19.0, 17.0, 19.0, 5.5, 1.75),
    capsule(22.25, 18.0, 22.25, 8.5, 1.6),
    capsule(11.5, 22.0, 6.0, 15.5, 1.9),
]

CLOSED_HAND = [
    rounded_box(10.0, 14.0, 24.0, 28.0, 4.5),
    capsule(12.0, 14.5, 12.0, 12.5, 1.75),
    capsule(15.5, 14.5, 15.5, 12.0, 1.75),
    capsule(19.0, 14.5, 19.0, 12.0, 1.75),
    capsule(22.25, 15.0, 22.25, 13.0, 1.6),
    capsule(11.0, 21.0, 8.5, 18.0, 1.9),
]


def render(shapes):
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            white = black = 0
            for sy in range(SUB):
                for sx in range(SUB):
                    x, y = px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB
                    d = min(s(x, y) for s in shapes)
                    if d < -OUTLINE:
                        white += 1
                    elif d < 0:
                        black += 1
            n = SUB * SUB
            alpha = (white + black) / n
            grey = white / (white + black) if white + black else 0
            v = round(255 * grey)
            row += bytes((v, v, v, round(255 * alpha)))
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\x00" + r for r in rows)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.write_bytes(data)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    write_png(out / "cur_hand2.png", render(OPEN_HAND))
    write_png(out / "cur_hand3.png", render(CLOSED_HAND))


if __name__ == "__main__":
    main()
