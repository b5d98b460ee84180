#!/usr/bin/env python3
"""Draws the pictures of the icon kinds: the skins of the earlier icon kinds,
the avatar style pictures and the thumbnails of the icon kinds."""
from pathlib import Path

from draw_pictures import Canvas, DARK, GREY, LIGHT, WHITE

RED = (0xE5, 0x39, 0x35, 255)
MID = (0x99, 0x99, 0x99, 255)


def person(c, cx, top, size, color):
    """A head and shoulders, size units high, standing on top + size."""
    c.circle(cx, top + size * 0.3, size * 0.22, color)
    c.rect(cx - size * 0.38, top + size * 0.6, cx + size * 0.38, top + size, color, size * 0.2)


def envelope(c, x0, y0, x1, y1, color):
    c.frame(x0, y0, x1, y1, color, 1.2)
    c.line(x0, y0, (x0 + x1) / 2, (y0 + y1) / 2, color, 1.2)
    c.line((x0 + x1) / 2, (y0 + y1) / 2, x1, y0, color, 1.2)


def skins():
    out = {}
    c = Canvas(32, 32)  # a chevron pointing right, the IconButton's stand-in icon
    c.line(11, 6, 21, 16, DARK, 4)
    c.line(21, 16, 11, 26, DARK, 4)
    out["gt"] = c
    c = Canvas(32, 32)  # a light rounded square: the IconLabel's backdrop and stand-in
    c.frame(1, 1, 31, 31, LIGHT, 1, 6, (0xF2, 0xF2, 0xF2, 255))
    out["Empty"] = c
    c = Canvas(125, 125)  # a nine-patch frame: 25-px corners, stretchable middle
    c.frame(2, 2, 123, 123, GREY, 3, 20, WHITE)
    out["alarmIcon"] = c
    c = Canvas(48, 48)  # the red badge the number is written on
    c.circle(24, 24, 23, RED)
    out["alarm"] = c
    c = Canvas(32, 32)
    envelope(c, 4, 8, 28, 24, DARK)
    out["Email"] = c
    c = Canvas(200, 180, 1.0)  # a webcam on its stand
    c.circle(100, 80, 60, GREY)
    c.circle(100, 80, 50, LIGHT)
    c.circle(100, 80, 24, DARK)
    c.circle(100, 80, 8, MID)
    c.rect(90, 138, 110, 160, GREY)
    c.rect(50, 158, 150, 170, GREY, 5)
    out["webcam"] = c
    return out


def avatars():
    out = {}
    for name, draw in (("contact", lambda c: (person(c, 16, 4, 24, DARK),)),
                       ("person", lambda c: (c.circle(16, 16, 14, DARK), person(c, 16, 7, 18, WHITE))),
                       ("user", lambda c: (c.frame(3, 3, 29, 29, DARK, 2), person(c, 16, 7, 20, DARK))),
                       ("profile", lambda c: (c.frame(3, 3, 29, 29, DARK, 2, 6, WHITE), person(c, 12, 9, 14, DARK),
                                              c.rect(19, 12, 26, 14, DARK), c.rect(19, 18, 26, 20, DARK))),
                       ("doctor", lambda c: (person(c, 16, 6, 22, DARK), c.rect(14, 20, 18, 28, WHITE),
                                             c.rect(12, 22, 20, 26, WHITE))),
                       ("secret", lambda c: (person(c, 16, 6, 22, DARK), c.rect(8, 9, 24, 12, WHITE)))):
        c = Canvas(32, 32)
        draw(c)
        out["avatar_" + name] = c
    return out


def thumbs():
    out = {}
    c = Canvas(32, 32)
    c.frame(8, 8, 24, 24, GREY, 1.2, 2)
    c.line(12, 12, 20, 20, GREY, 1.2)
    out["icon"] = c
    c = Canvas(32, 32)
    c.circle(16, 16, 13, DARK)
    c.line(13, 10, 19, 16, WHITE, 2.5)
    c.line(19, 16, 13, 22, WHITE, 2.5)
    out["iconbutton2"] = c
    c = Canvas(32, 32)
    c.circle(16, 11, 8, DARK)
    c.rect(7, 23, 25, 26, GREY, 1)
    out["iconlabel2"] = c
    c = Canvas(32, 32)
    envelope(c, 4, 10, 24, 26, DARK)
    c.circle(25, 9, 6, RED)
    out["alarmicon2"] = c
    c = Canvas(32, 32)
    c.rect(3, 3, 29, 29, MID, 2)
    person(c, 16, 9, 20, WHITE)
    out["avatarex2"] = c
    return out


def main():
    root = Path(__file__).resolve().parent.parent
    for name, canvas in skins().items():
        (root / "wireframe" / f"{name}.png").write_bytes(canvas.png())
    for name, canvas in avatars().items():
        (root / "images" / f"{name}.png").write_bytes(canvas.png())
    for name, canvas in thumbs().items():
        (root / "thumbs" / f"{name}.png").write_bytes(canvas.png())


if __name__ == "__main__":
    main()
