#!/usr/bin/env python3
"""Draws the device pictures of the page editor's shell frame as PNG files in
../shell, with nothing but the standard library.

Each device has a whole picture (the realistic body, with a transparent screen
area at the frame offsets) and four centre pieces: the top and bottom pieces in
the realistic and the wireframe style. A centre piece is as high as the frame it
sits in, so that the editor scales it like the device.

Shapes are rows of spans: every pixel row is sampled on SUB sub-rows, pixels
covered on all of them are filled at once and only the pixels on an edge are
blended one by one. That keeps full-size pictures fast in pure Python."""
import math
import struct
import sys
import zlib
from pathlib import Path

SUB = 8

CLEAR = None  # paints transparency


class Image:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.rows = [bytearray(4 * w) for _ in range(h)]

    def paint(self, shape, color):
        """Fills shape (a function y -> list of (x0, x1) spans) with color, or
        clears it when color is CLEAR."""
        y0, y1 = shape.rows
        for py in range(max(0, int(math.floor(y0))), min(self.h, int(math.ceil(y1)))):
            subs = [shape((py + (k + 0.5) / SUB)) for k in range(SUB)]
            full = None
            for spans in subs:
                inner = [(math.ceil(a), math.floor(b)) for a, b in spans if math.floor(b) > math.ceil(a)]
                full = inner if full is None else intersect(full, inner)
            full = [(max(0, a), min(self.w, b)) for a, b in full if min(self.w, b) > max(0, a)]
            row = self.rows[py]
            for a, b in full:
                if color is CLEAR:
                    row[4 * a:4 * b] = bytes(4 * (b - a))
                elif color[3] == 255:
                    row[4 * a:4 * b] = bytes(color) * (b - a)
                else:
                    for px in range(a, b):
                        self.blend(row, px, color, 1.0)
            edge = set()
            for spans in subs:
                for a, b in spans:
                    for x in (a, b):
                        edge.update(range(int(math.floor(x)) - 1, int(math.floor(x)) + 2))
            for a, b in full:
                edge.difference_update(range(a, b))
            for px in sorted(edge):
                if px < 0 or px >= self.w:
                    continue
                cov = sum(overlap(spans, px) for spans in subs) / SUB
                if cov > 0:
                    self.blend(row, px, color, cov)

    @staticmethod
    def blend(row, px, color, cov):
        i = 4 * px
        dr, dg, db, da = (c / 255.0 for c in row[i:i + 4])
        if color is CLEAR:
            row[i + 3] = round(da * (1 - cov) * 255)
            return
        r, g, b, a = (c / 255.0 for c in color)
        sa = a * cov
        oa = sa + da * (1 - sa)
        if oa <= 0:
            return
        mix = lambda s, d: (s * sa + d * da * (1 - sa)) / oa
        row[i:i + 4] = bytes((round(mix(r, dr) * 255), round(mix(g, dg) * 255), round(mix(b, db) * 255),
                              round(oa * 255)))

    def png(self):
        # Rows equal to the one above are stored with the "up" filter, i.e. as zeros.
        raw = bytearray()
        prev = None
        for row in self.rows:
            if row == prev:
                raw += b"\x02" + bytes(len(row))
            else:
                raw += b"\x00" + row
            prev = row

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def intersect(xs, ys):
    out = []
    for a, b in xs:
        for c, d in ys:
            lo, hi = max(a, c), min(b, d)
            if hi > lo:
                out.append((lo, hi))
    return out


def overlap(spans, px):
    return sum(max(0.0, min(px + 1, b) - max(px, a)) for a, b in spans)


def shape(fn, y0, y1):
    fn.rows = (y0, y1)
    return fn


def rrect(x0, y0, x1, y1, r=0.0):
    r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)

    def spans(y):
        if y < y0 or y >= y1:
            return []
        t = max(y0 + r - y, y - (y1 - r), 0.0)
        dx = r - math.sqrt(max(0.0, r * r - t * t)) if t > 0 else 0.0
        return [(x0 + dx, x1 - dx)]
    return shape(spans, y0, y1)


def circle(cx, cy, radius):
    return rrect(cx - radius, cy - radius, cx + radius, cy + radius, radius)


def polygon(points):
    ys = [p[1] for p in points]

    def spans(y):
        xs = []
        for i in range(len(points)):
            (xa, ya), (xb, yb) = points[i - 1], points[i]
            if (ya > y) != (yb > y):
                xs.append(xa + (y - ya) * (xb - xa) / (yb - ya))
        xs.sort()
        return [(xs[i], xs[i + 1]) for i in range(0, len(xs) - 1, 2)]
    return shape(spans, min(ys), max(ys))


def minus(outer, inner):
    def spans(y):
        out = []
        for a, b in outer(y):
            pieces = [(a, b)]
            for c, d in inner(y):
                nxt = []
                for p, q in pieces:
                    if d <= p or c >= q:
                        nxt.append((p, q))
                        continue
                    if c > p:
                        nxt.append((p, c))
                    if d < q:
                        nxt.append((d, q))
                pieces = nxt
            out.extend(pieces)
        return out
    return shape(spans, *outer.rows)


def rrect_ring(x0, y0, x1, y1, r, width):
    return minus(rrect(x0, y0, x1, y1, r), rrect(x0 + width, y0 + width, x1 - width, y1 - width, max(0.0, r - width)))


def circle_ring(cx, cy, radius, width):
    return minus(circle(cx, cy, radius), circle(cx, cy, radius - width))


def triangle_ring(cx, cy, size, width):
    """A triangle pointing left, outlined."""
    h = size / 2
    outer = polygon([(cx - h, cy), (cx + h, cy - h), (cx + h, cy + h)])
    k = width * (1 + math.sqrt(5)) / 2  # inset of the apex for an even line width
    inner = polygon([(cx - h + k, cy), (cx + h - width, cy - h + width * 1.62),
                     (cx + h - width, cy + h - width * 1.62)])
    return minus(outer, inner)


def rgba(hex_rgb, alpha=255):
    return ((hex_rgb >> 16) & 0xFF, (hex_rgb >> 8) & 0xFF, hex_rgb & 0xFF, alpha)


# Device metrics: full size, screen area, frame top, bottom, left, right.
DEVICES = {
    "phone_ios": ((854, 1771), (760, 1342), 213, 214, 48, 44),
    "pad_ios": ((1404, 2000), (1251, 1663), 162, 172, 78, 76),
    "phone_android": ((756, 1434), (685, 1218), 117, 99, 36, 35),
    "pad_android": ((1009, 1633), (892, 1298), 172, 164, 61, 55),
}

RIM = rgba(0x55585E)
BODY = rgba(0x1F2023)
BEZEL = rgba(0x0A0A0B)
BUTTON = rgba(0x3C3E43)
PART = rgba(0x3A3C41)
PART_DARK = rgba(0x111214)
LENS = rgba(0x26334A)
GLYPH = rgba(0x8A8D92)
WIRE = rgba(0x9A9A9A)


# Body corner radius and side buttons (side, top, bottom) per device, in its pixels.
STYLE = {
    "phone_ios": (118, [("l", 300, 356), ("l", 430, 540), ("l", 570, 680), ("r", 470, 640)]),
    "pad_ios": (104, [("r", 150, 230), ("r", 250, 330), ("t", 1140, 1260)]),
    "phone_android": (72, [("r", 330, 470), ("r", 540, 620)]),
    "pad_android": (84, [("r", 260, 400), ("r", 470, 550)]),
}


def whole(key):
    (fw, fh), (sw, sh), top, _bottom, left, _right = DEVICES[key]
    radius, buttons = STYLE[key]
    img = Image(fw, fh)
    inset = 5  # room for the buttons
    for side, a, b in buttons:
        if side == "l":
            img.paint(rrect(0, a, inset + 4, b, 3), BUTTON)
        elif side == "r":
            img.paint(rrect(fw - inset - 4, a, fw, b, 3), BUTTON)
        else:
            img.paint(rrect(a, 0, b, inset + 4, 3), BUTTON)
    x0, y0, x1, y1 = inset, inset, fw - inset, fh - inset
    img.paint(rrect(x0, y0, x1, y1, radius), RIM)
    img.paint(rrect(x0 + 6, y0 + 6, x1 - 6, y1 - 6, radius - 6), BODY)
    # A thin black border around the glass, then the screen itself left open.
    img.paint(rrect(left - 8, top - 8, left + sw + 8, top + sh + 8, 10), BEZEL)
    img.paint(rrect(left, top, left + sw, top + sh), CLEAR)
    return img


def piece(width, height, draw):
    img = Image(width, height)
    draw(img, width / 2, height / 2)
    return img


def slot(img, cx, cy, w, h, color, inner=None):
    img.paint(rrect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, h / 2), color)
    if inner:
        img.paint(rrect(cx - w / 2 + 3, cy - h / 2 + 3, cx + w / 2 - 3, cy + h / 2 - 3, h / 2 - 3), inner)


def lens(img, cx, cy, r):
    img.paint(circle(cx, cy, r), PART_DARK)
    img.paint(circle(cx, cy, r * 0.55), LENS)


def wire_slot(img, cx, cy, w, h, width=4):
    img.paint(rrect_ring(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, h / 2, width), WIRE)


def nav_glyphs(img, cx, cy, size, color, width):
    img.paint(triangle_ring(cx - 2.6 * size, cy, size, width), color)
    img.paint(circle_ring(cx, cy, size / 2, width), color)
    img.paint(rrect_ring(cx + 2.6 * size - size / 2, cy - size / 2, cx + 2.6 * size + size / 2, cy + size / 2,
                         size / 8, width), color)


def home_button(radius):
    """A round button: the realistic and the wireframe drawing."""
    def real(img, cx, cy):
        img.paint(circle(cx, cy, radius), PART)
        img.paint(circle(cx, cy, radius - 6), BODY)

    def wire(img, cx, cy):
        img.paint(circle_ring(cx, cy, radius, 5), WIRE)
    return real, wire


def pieces(key):
    _full, _screen, top, bottom, _left, _right = DEVICES[key]
    out = {}
    if key == "phone_ios":
        def top_real(img, cx, cy):
            slot(img, cx, cy, 124, 16, PART, PART_DARK)
            lens(img, cx - 104, cy, 14)
            img.paint(circle(cx, cy - 42, 6), PART_DARK)

        def top_wire(img, cx, cy):
            wire_slot(img, cx, cy, 124, 16)
            img.paint(circle_ring(cx - 104, cy, 14, 4), WIRE)

        bottom_real, bottom_wire = home_button(64)
        sizes = (360, 360)
    elif key == "pad_ios":
        def top_real(img, cx, cy):
            lens(img, cx, cy, 13)

        def top_wire(img, cx, cy):
            img.paint(circle_ring(cx, cy, 13, 4), WIRE)

        bottom_real, bottom_wire = home_button(56)
        sizes = (200, 200)
    elif key == "phone_android":
        def top_real(img, cx, cy):
            slot(img, cx, cy, 110, 12, PART, PART_DARK)
            lens(img, cx + 96, cy, 13)
            img.paint(circle(cx - 84, cy, 5), PART_DARK)

        def top_wire(img, cx, cy):
            wire_slot(img, cx, cy, 110, 12)
            img.paint(circle_ring(cx + 96, cy, 13, 4), WIRE)

        def bottom_real(img, cx, cy):
            nav_glyphs(img, cx, cy, 30, GLYPH, 4)

        def bottom_wire(img, cx, cy):
            nav_glyphs(img, cx, cy, 30, WIRE, 4)
        sizes = (300, 300)
    else:
        def top_real(img, cx, cy):
            lens(img, cx, cy, 13)
            img.paint(circle(cx + 48, cy, 5), PART_DARK)

        def top_wire(img, cx, cy):
            img.paint(circle_ring(cx, cy, 13, 4), WIRE)

        def bottom_real(img, cx, cy):
            slot(img, cx, cy, 150, 12, PART)

        def bottom_wire(img, cx, cy):
            wire_slot(img, cx, cy, 150, 12)
        sizes = (240, 240)
    out["top_center"] = piece(sizes[0], top, top_real)
    out["top_center_wireframe"] = piece(sizes[0], top, top_wire)
    out["bottom_center"] = piece(sizes[1], bottom, bottom_real)
    out["bottom_center_wireframe"] = piece(sizes[1], bottom, bottom_wire)
    return out


def main():
    target = Path(__file__).resolve().parent.parent / "shell"
    target.mkdir(exist_ok=True)
    for key in DEVICES:
        images = {"whole": whole(key), **pieces(key)}
        for name, img in images.items():
            path = target / f"{key}_{name}.png"
            path.write_bytes(img.png())
            print(path.name, img.w, "x", img.h, path.stat().st_size, "bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
