#!/usr/bin/env python3
"""Draws the catalogue thumbnails of the content panel and the image carousel
and the delete button picture of the multi-image dialog, with the canvas of
draw_pictures."""
from pathlib import Path

from draw_pictures import Canvas, ACCENT, DARK, GREY, LIGHT, WHITE


def thumb_contentpanel(c):
    # Three stacked layers, the front one holding a page.
    c.frame(9, 3, 29, 19, LIGHT, 1, 0, WHITE)
    c.frame(6, 6, 26, 22, GREY, 1, 0, WHITE)
    c.frame(3, 10, 23, 28, GREY, 1.2, 0, WHITE)
    c.rect(6, 14, 15, 16, ACCENT, 0.5)
    c.rect(6, 19, 20, 20.5, LIGHT)
    c.rect(6, 23, 18, 24.5, LIGHT)


def thumb_imagecarousel(c):
    c.frame(3, 6, 29, 26, GREY, 1.2, 0, WHITE)
    c.circle(20, 11, 2, ACCENT)
    c.polygon([(8, 21), (13, 13), (17, 18), (19, 16), (24, 21)], GREY)
    c.line(5.5, 16, 4, 14.5, DARK, 1)
    c.line(5.5, 16, 4, 17.5, DARK, 1)
    c.line(26.5, 16, 28, 14.5, DARK, 1)
    c.line(26.5, 16, 28, 17.5, DARK, 1)
    for x in (13, 16, 19):
        c.circle(x, 23.5, 0.9, ACCENT if x == 16 else LIGHT)


def delete_prop():
    c = Canvas(16, 16, 0.5)
    c.circle(16, 16, 15, (0x99, 0x99, 0x99, 255))
    c.line(10.5, 10.5, 21.5, 21.5, WHITE, 3)
    c.line(21.5, 10.5, 10.5, 21.5, WHITE, 3)
    return c


def main():
    root = Path(__file__).resolve().parent.parent
    for name, draw in (("contentpanel", thumb_contentpanel), ("imagecarousel", thumb_imagecarousel)):
        c = Canvas(32, 32)
        draw(c)
        (root / "thumbs" / f"{name}.png").write_bytes(c.png())
    (root / "images" / "delete_prop.png").write_bytes(delete_prop().png())


if __name__ == "__main__":
    main()
