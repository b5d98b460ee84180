#!/usr/bin/env python3
"""Draws the pictures of the phone list, segmented-bar, text, keyboard and
picture kinds with the canvas of draw_pictures.py: the table view's seven
accessories, the pop-over's pointer, ends and middle, the send icon, six
keyboards (wide 522 x 178, standard 342 x 240), the time pickers (300 x 283,
300 x 389), the quick-contact screen (300 x 463), the contact's person
(../wireframe/mobile), the picker icons (../images) and the catalogue
thumbnails (../thumbs). Pictures the kinds recolour only need their alpha."""
from pathlib import Path

from draw_pictures import Canvas, DARK, GREY, LIGHT, WHITE, ACCENT, text_bar

BLACK = (0x22, 0x22, 0x22, 255)
BUBBLE = (0x33, 0x33, 0x33, 240)


def accessories():
    out = {}
    c = Canvas(24, 24)
    c.frame(6, 3, 18, 21, DARK, 1.6, 1)
    out["DocEmpty"] = c
    c = Canvas(24, 24)
    c.polygon([(3, 7), (10, 7), (12, 9), (21, 9), (21, 19), (3, 19)], DARK)
    out["Folder"] = c
    c = Canvas(24, 24)
    c.polygon([(5, 19), (6, 14), (16, 4), (20, 8), (10, 18)], DARK)
    out["Pencil"] = c
    c = Canvas(24, 24)
    c.rect(11, 4, 13, 20, DARK)
    c.rect(4, 11, 20, 13, DARK)
    out["Plus"] = c
    c = Canvas(24, 24)
    c.polygon([(8, 5), (18, 12), (8, 19)], DARK)
    out["RightTriangle"] = c
    c = Canvas(24, 24)
    c.line(9, 5, 16, 12, DARK, 2)
    c.line(16, 12, 9, 19, DARK, 2)
    out["table_gt"] = c
    return out


def popover():
    out = {}
    c = Canvas(30, 9)
    c.polygon([(4, 0), (26, 0), (15, 9)], BUBBLE)
    out["popover_thumb"] = c
    c = Canvas(117, 38)
    c.rect(0, 0, 117, 38, BUBBLE, 7)
    c.rect(10, 0, 117, 38, BUBBLE)
    out["popover_left"] = c
    c = Canvas(8, 38)
    c.rect(0, 0, 8, 38, BUBBLE)
    out["popover_center"] = c
    c = Canvas(40, 38)
    c.rect(0, 0, 40, 38, BUBBLE, 7)
    c.rect(0, 0, 20, 38, BUBBLE)
    c.polygon([(16, 13), (24, 19), (16, 25)], WHITE)
    out["popover_right"] = c
    return out


def send_icon():
    c = Canvas(24, 24)
    c.polygon([(3, 4), (22, 12), (3, 20), (5, 13), (14, 12), (5, 11)], DARK)
    return c


def key(c, x0, y0, x1, y1, label=False):
    c.rect(x0, y0, x1, y1, WHITE, 3)
    c.frame(x0, y0, x1, y1, GREY, 0.8, 3)
    if label:
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        c.rect(cx - 2, cy - 2, cx + 2, cy + 2, DARK)


def keyboard(w, h, kind):
    """Rows of keys on a light board: letters (10/9/7 keys), symbols (10/10/5)
    or a nine-key pad; the last row holds the space bar."""
    c = Canvas(w, h)
    c.rect(0, 0, w, h, LIGHT)
    gap = 6 if w < 400 else 5
    rows = 4
    kh = (h - gap * (rows + 1)) / rows
    if kind == "grid":
        cols = 3
        kw = (w - gap * (cols + 1)) / cols
        for r in range(rows):
            for k in range(cols):
                x0 = gap + k * (kw + gap)
                y0 = gap + r * (kh + gap)
                key(c, x0, y0, x0 + kw, y0 + kh, True)
        return c
    counts = [10, 9, 7] if kind == "letter" else [10, 10, 5]
    kw = (w - gap * 11) / 10
    for r, n in enumerate(counts):
        y0 = gap + r * (kh + gap)
        start = (w - (n * kw + (n - 1) * gap)) / 2
        for k in range(n):
            x0 = start + k * (kw + gap)
            key(c, x0, y0, x0 + kw, y0 + kh, True)
    y0 = gap + 3 * (kh + gap)
    key(c, gap, y0, gap + 2 * kw + gap, y0 + kh)
    key(c, 3 * gap + 2 * kw, y0, w - 3 * gap - 2 * kw, y0 + kh)
    key(c, w - gap - 2 * kw - gap, y0, w - gap, y0 + kh)
    return c


def wheel_picker(w, h, columns, header):
    """A dialog with a title bar, wheel columns and a highlighted middle row."""
    c = Canvas(w, h)
    c.rect(0, 0, w, h, WHITE)
    c.frame(0, 0, w, h, GREY, 1)
    top = 0
    if header:
        c.rect(0, 0, w, 48, LIGHT)
        text_bar(c, 20, 24, 120, DARK)
        top = 48
    bottom = h - 56
    mid = (top + bottom) / 2
    c.rect(10, mid - 22, w - 10, mid - 20, ACCENT)
    c.rect(10, mid + 20, w - 10, mid + 22, ACCENT)
    cw = (w - 20) / columns
    for k in range(columns):
        cx = 10 + cw * k + cw / 2
        for step in range(-3, 4):
            y = mid + step * 40
            if top + 12 < y < bottom - 12:
                text_bar(c, cx - 18, y, cx + 18, DARK if step == 0 else GREY)
    c.rect(0, bottom, w, bottom + 1, GREY)
    text_bar(c, w / 4 - 20, bottom + 28, w / 4 + 20, ACCENT)
    text_bar(c, 3 * w / 4 - 20, bottom + 28, 3 * w / 4 + 20, ACCENT)
    return c


def clock_picker(w, h):
    """A round clock face under the time, with buttons at the bottom."""
    c = Canvas(w, h)
    c.rect(0, 0, w, h, WHITE)
    c.rect(0, 0, w, 90, ACCENT)
    text_bar(c, w / 2 - 50, 45, w / 2 + 50, WHITE)
    cx, cy, r = w / 2, 90 + 120, 105
    c.circle(cx, cy, r, LIGHT)
    for i in range(12):
        import math
        a = i * math.pi / 6
        c.circle(cx + math.sin(a) * (r - 16), cy - math.cos(a) * (r - 16), 4, DARK)
    c.line(cx, cy, cx, cy - r + 30, ACCENT, 2)
    c.circle(cx, cy, 4, ACCENT)
    text_bar(c, w - 150, h - 30, w - 100, ACCENT)
    text_bar(c, w - 70, h - 30, w - 20, ACCENT)
    return c


def quick_contact(w, h):
    """A photo band, a name, and rows of actions."""
    c = Canvas(w, h)
    c.rect(0, 0, w, h, WHITE)
    c.rect(0, 0, w, 180, LIGHT)
    c.circle(w / 2, 80, 36, GREY)
    c.rect(w / 2 - 60, 118, w / 2 + 60, 180, GREY, 30)
    text_bar(c, 20, 160, 160, WHITE)
    for i in range(5):
        y = 210 + i * 52
        c.circle(34, y, 12, ACCENT)
        text_bar(c, 60, y - 6, 200, DARK)
        text_bar(c, 60, y + 8, 140, GREY)
        c.rect(20, y + 24, w - 20, y + 25, LIGHT)
    return c


def person():
    c = Canvas(44, 44)
    c.circle(22, 16, 8, DARK)
    c.rect(8, 27, 36, 44, DARK, 12)
    return c


def picker_icons():
    out = {}
    c = Canvas(24, 16)
    c.frame(1, 3, 23, 13, DARK, 1.2, 1)
    for x in (4, 8, 12, 16, 20):
        c.rect(x - 1, 6, x + 1, 8, DARK)
    out["keyboard_wide"] = c
    c = Canvas(16, 16)
    c.frame(1, 1, 15, 15, DARK, 1.2, 1)
    for x in (4.5, 8, 11.5):
        for y in (5, 9):
            c.rect(x - 1, y - 1, x + 1, y + 1, DARK)
    out["keyboard_standard"] = c
    c = Canvas(24, 16)
    c.polygon([(1, 8), (7, 2), (23, 2), (23, 14), (7, 14)], DARK)
    out["pointy_left"] = c
    c = Canvas(24, 16)
    c.rect(1, 2, 23, 14, DARK, 3)
    out["pointy_center"] = c
    c = Canvas(24, 16)
    c.polygon([(1, 2), (17, 2), (23, 8), (17, 14), (1, 14)], DARK)
    out["pointy_right"] = c
    return out


def thumbs():
    def t_tableview(c):
        c.frame(4, 4, 28, 28, GREY, 1)
        for y in (10, 16, 22):
            text_bar(c, 7, y, 18, DARK)
            c.line(23, y - 2, 25, y, DARK, 1)
            c.line(25, y, 23, y + 2, DARK, 1)

    def t_letters(c):
        for i, y in enumerate(range(5, 29, 4)):
            c.rect(14, y, 18, y + 2, DARK if i % 2 else GREY)

    def t_tabs(c):
        for x in (3, 12, 21):
            text_bar(c, x + 1, 14, x + 7, DARK)
        c.rect(3, 19, 11, 21, ACCENT)
        c.rect(3, 21, 29, 22, GREY)

    def t_scopebar(c):
        c.frame(2, 11, 30, 21, GREY, 1, 5)
        c.rect(2, 11, 12, 21, ACCENT, 5)
        c.rect(12, 11, 12.8, 21, GREY)
        c.rect(20, 11, 20.8, 21, GREY)

    def t_popover(c):
        c.rect(2, 9, 30, 20, BUBBLE, 3)
        c.polygon([(12, 20), (18, 20), (15, 24)], BUBBLE)
        text_bar(c, 5, 14.5, 13, WHITE)
        text_bar(c, 17, 14.5, 27, WHITE)

    def t_textfield(c):
        text_bar(c, 4, 15, 16, DARK)
        c.rect(3, 20, 23, 21, GREY)
        c.polygon([(24, 12), (30, 16), (24, 20), (25, 16)], GREY)

    def t_spinner(c):
        text_bar(c, 4, 15, 18, DARK)
        c.rect(3, 21, 29, 22, GREY)
        c.polygon([(24, 21), (29, 21), (29, 16)], GREY)

    def t_pointy(c):
        c.polygon([(2, 16), (8, 10), (29, 10), (29, 22), (8, 22)], GREY)
        c.polygon([(3.5, 16), (8.5, 11), (28, 11), (28, 21), (8.5, 21)], WHITE)
        text_bar(c, 11, 16, 24, DARK)

    def t_keyboard(c):
        c.rect(2, 8, 30, 24, LIGHT)
        for y in (10, 15):
            for x in range(4, 28, 4):
                c.rect(x, y, x + 3, y + 3, WHITE)
        c.rect(9, 20, 23, 22.5, WHITE)

    def t_timepicker(c):
        c.frame(5, 3, 27, 29, GREY, 1)
        for x in (10, 16, 22):
            for y in (10, 16, 22):
                c.rect(x - 2, y - 0.8, x + 2, y + 0.8, DARK if y == 16 else GREY)
        c.rect(6, 13, 26, 13.6, ACCENT)
        c.rect(6, 18.4, 26, 19, ACCENT)

    def t_quickcontact(c):
        c.frame(7, 2, 25, 30, GREY, 1)
        c.rect(8, 3, 24, 13, LIGHT)
        c.circle(16, 8, 3, GREY)
        for y in (17, 21, 25):
            c.circle(11, y, 1.3, ACCENT)
            text_bar(c, 14, y, 22, DARK)

    def t_avatar(c):
        c.frame(6, 6, 26, 26, GREY, 1.5)
        c.circle(16, 13, 3.5, GREY)
        c.rect(10, 18, 22, 25, GREY, 4)
        c.polygon([(26, 26), (26, 21), (21, 26)], ACCENT)

    return {"tableview": t_tableview, "letternavigation": t_letters, "tabs": t_tabs, "scopebar": t_scopebar,
            "popover": t_popover, "textfield": t_textfield, "spinner": t_spinner, "pointybutton": t_pointy,
            "keyboard": t_keyboard, "timepicker": t_timepicker, "quickcontact": t_quickcontact,
            "avatar": t_avatar}


def main():
    root = Path(__file__).resolve().parent.parent
    mobile = root / "wireframe" / "mobile"
    mobile.mkdir(exist_ok=True)
    pictures = {**accessories(), **popover(), "send": send_icon(), "avatar_mobile": person(),
                "keyboard_wide_number": keyboard(522, 178, "symbol"),
                "keyboard_wide_letter": keyboard(522, 178, "letter"),
                "keyboard_wide_grid": keyboard(522, 178, "grid"),
                "keyboard_number": keyboard(342, 240, "symbol"),
                "keyboard_letter": keyboard(342, 240, "letter"),
                "keyboard_grid": keyboard(342, 240, "grid"),
                "timepicker": wheel_picker(300, 283, 3, False),
                "timepicker2": clock_picker(300, 389),
                "quickcontact": quick_contact(300, 463)}
    for name, canvas in pictures.items():
        (mobile / f"{name}.png").write_bytes(canvas.png())
    for name, canvas in picker_icons().items():
        (root / "images" / f"{name}.png").write_bytes(canvas.png())
    for name, draw in thumbs().items():
        c = Canvas(32, 32)
        draw(c)
        (root / "thumbs" / f"mobile_{name}.png").write_bytes(c.png())


if __name__ == "__main__":
    main()
