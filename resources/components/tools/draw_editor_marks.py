#!/usr/bin/env python3
"""Draws the editor's marks on components (link, back-link, interaction and
remark flags) and the font-style and alignment toggles of the property panel
as 16 x 16 PNG files in ../images, with the canvas of draw_pictures.py."""
import math
from pathlib import Path

from draw_pictures import Canvas, WHITE

LINK = (0xFF, 0x46, 0x1F, 255)
ENTRY = (0x00, 0x00, 0xFF, 255)
NOTE = (0xF5, 0xB8, 0x00, 255)
NOTE_INK = (0x7A, 0x55, 0x00, 255)
INK = (0x33, 0x33, 0x33, 255)


def badge(c, color):
    """A white disc with a coloured rim, the ground of every flag."""
    c.circle(8, 8, 7.5, color)
    c.circle(8, 8, 6.3, WHITE)


def link_flag(c):
    badge(c, LINK)
    # Two chain links crossing on the diagonal.
    c.circle(6.4, 9.6, 2.9, LINK, 1.2)
    c.circle(9.6, 6.4, 2.9, LINK, 1.2)


def linked_source(c):
    badge(c, LINK)
    # An arrow pointing back to the left.
    c.polygon([(3.4, 8.0), (7.6, 4.4), (7.6, 11.6)], LINK)
    c.rect(7.0, 7.1, 12.4, 8.9, LINK, 0.4)


def entry_flag(c):
    badge(c, ENTRY)
    c.polygon([(9.2, 2.8), (5.0, 8.8), (7.8, 8.8), (6.6, 13.2), (11.0, 7.0), (8.2, 7.0)], ENTRY)


def remark_flag(c):
    c.frame(1.5, 1.5, 14.5, 11.5, NOTE_INK, 1.0, 2.0, NOTE)
    c.polygon([(4.0, 11.0), (8.0, 11.0), (4.0, 15.0)], NOTE_INK)
    c.polygon([(4.8, 10.4), (7.2, 10.4), (4.8, 13.2)], NOTE)
    for y in (4.5, 7.0):
        c.rect(4.0, y - 0.5, 12.0, y + 0.5, NOTE_INK)
    c.rect(4.0, 9.0, 9.0, 9.6, NOTE_INK)


def half_ring(c, cx, cy, r, width, keep, color):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        return r - width <= d <= r and keep(x - cx, y - cy)
    c.shape(inside, (cx - r, cy - r, cx + r, cy + r), color)


def bold(c):
    c.frame(4.0, 2.5, 11.0, 8.6, INK, 1.8, 2.6)
    c.frame(4.0, 7.4, 12.0, 13.5, INK, 1.8, 2.9)
    c.rect(4.0, 2.5, 6.4, 13.5, INK)


def italics(c):
    c.line(9.6, 3.0, 6.4, 13.0, INK, 1.6)
    c.rect(7.5, 2.3, 12.5, 3.5, INK)
    c.rect(3.5, 12.5, 8.5, 13.7, INK)


def underline(c):
    c.rect(4.0, 2.0, 5.4, 8.0, INK)
    c.rect(10.6, 2.0, 12.0, 8.0, INK)
    half_ring(c, 8.0, 8.0, 4.0, 1.4, lambda dx, dy: dy >= 0, INK)
    c.rect(3.0, 13.4, 13.0, 14.6, INK)


def strike_out(c):
    half_ring(c, 8.0, 5.2, 3.0, 1.3, lambda dx, dy: dy <= 0 or dx <= 0, INK)
    half_ring(c, 8.0, 10.8, 3.0, 1.3, lambda dx, dy: dy >= 0 or dx >= 0, INK)
    c.rect(2.5, 7.4, 13.5, 8.6, INK)


def text_lines(c, align):
    for y, length in ((3.5, 11), (6.5, 7), (9.5, 11), (12.5, 7)):
        x0 = {"left": 2.5, "center": 8 - length / 2, "right": 13.5 - length}[align]
        c.rect(x0, y - 0.6, x0 + length, y + 0.6, INK)


def v_align(c, where):
    edge = {"top": 2.5, "bottom": 13.5}.get(where)
    if edge is not None:
        c.rect(2.0, edge - 0.6, 14.0, edge + 0.6, INK)
        tip, back = (4.5, 9.5) if where == "top" else (11.5, 6.5)
        c.polygon([(8.0, tip), (4.8, (tip + back) / 2 + (0.4 if where == "top" else -0.4)),
                   (11.2, (tip + back) / 2 + (0.4 if where == "top" else -0.4))], INK)
        c.rect(7.4, min(tip, back) + 1.5, 8.6, max(tip, back), INK)
        return
    c.rect(2.0, 7.4, 14.0, 8.6, INK)
    c.polygon([(8.0, 6.0), (5.2, 3.0), (10.8, 3.0)], INK)
    c.polygon([(8.0, 10.0), (5.2, 13.0), (10.8, 13.0)], INK)


PICTURES = {
    "linkFlag": link_flag, "linkedSource": linked_source, "entryFlag": entry_flag,
    "remarkFlag": remark_flag,
    "bold_d": bold, "italics_d": italics, "underLine_d": underline, "deleteLine_d": strike_out,
    "textAlignLeft_d": lambda c: text_lines(c, "left"),
    "textalignCenter_d": lambda c: text_lines(c, "center"),
    "textAlignRight_d": lambda c: text_lines(c, "right"),
    "textAlignTop_d": lambda c: v_align(c, "top"),
    "textalignMiddle_d": lambda c: v_align(c, "middle"),
    "textAlignBottom_d": lambda c: v_align(c, "bottom"),
}


def main():
    out = Path(__file__).resolve().parent.parent / "images"
    out.mkdir(parents=True, exist_ok=True)
    for name, draw in PICTURES.items():
        c = Canvas(16, 16)
        draw(c)
        (out / f"{name}.png").write_bytes(c.png())


if __name__ == "__main__":
    main()
