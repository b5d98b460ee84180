#!/usr/bin/env python3
"""Draws the pictures of the progress, picker, annotation, search, layout-line
and picture-only kinds with the canvas of draw_pictures.py, at the pixel sizes
and slices the kinds' geometry depends on (../wireframe), and their catalogue
thumbnails (../thumbs). Large flat areas are filled directly, without
supersampling, to keep the script quick."""
import random
from pathlib import Path

from draw_pictures import Canvas, DARK, GREY, LIGHT, WHITE, ACCENT, text_bar

RED = (0xE0, 0x33, 0x33, 255)
BLUE = (0x9F, 0xC5, 0xE8, 255)
GREEN = (0xC9, 0xE4, 0xB4, 255)
PAPER = (0xF4, 0xF4, 0xF4, 255)
BLACK = (0x22, 0x22, 0x22, 255)


def flat(c, x0, y0, x1, y1, color):
    """An axis-aligned rectangle on whole pixels, opaque."""
    rgba = tuple(v / 255.0 for v in color)
    for y in range(max(0, y0), min(c.h, y1)):
        row = c.px[y]
        for x in range(max(0, x0), min(c.w, x1)):
            row[x] = rgba


def progress_thumb():
    # 20 x 20: one diagonal stripe; tiles side by side into a striped bar.
    c = Canvas(20, 20)
    c.polygon([(0, 20), (10, 0), (20, 0), (10, 20)], (0x99, 0x99, 0x99, 255))
    return c


def calendar_icon():
    c = Canvas(24, 24)
    c.frame(3, 5, 21, 21, GREY, 1.4, 1.5, WHITE)
    c.rect(3, 5, 21, 9, GREY)
    for x in (8, 16):
        c.rect(x - 0.8, 3, x + 0.8, 7, DARK)
    for y in (12, 16):
        for x in (7, 11, 15):
            c.rect(x, y, x + 2, y + 2, GREY)
    return c


def search_icon():
    c = Canvas(16, 16)
    c.circle(6.5, 6.5, 5, DARK, 1.8)
    c.line(10, 10, 14.5, 14.5, DARK, 2.2)
    return c


def red_x():
    c = Canvas(120, 120)
    c.line(8, 8, 112, 112, RED, 8)
    c.line(112, 8, 8, 112, RED, 8)
    return c


def scratch_out():
    c = Canvas(265, 132)
    rnd = random.Random(7)
    x, y = 6.0, 10.0
    for i in range(26):
        nx = 6 + (i + 1) * 9.8
        ny = 122.0 if i % 2 == 0 else 10.0 + rnd.uniform(0, 8)
        c.line(x, y, nx, ny, BLACK, 3)
        x, y = nx, ny
    return c


def qr_code():
    c = Canvas(280, 280)
    flat(c, 0, 0, 280, 280, (255, 255, 255, 255))
    rnd = random.Random(11)
    module, n, margin = 10, 25, 15

    def cell(i, j):
        flat(c, margin + i * module, margin + j * module, margin + (i + 1) * module, margin + (j + 1) * module, BLACK)

    finder = [(0, 0), (n - 7, 0), (0, n - 7)]
    reserved = set()
    for fx, fy in finder:
        for i in range(-1, 8):
            for j in range(-1, 8):
                reserved.add((fx + i, fy + j))
        for i in range(7):
            for j in range(7):
                edge = i in (0, 6) or j in (0, 6)
                core = 2 <= i <= 4 and 2 <= j <= 4
                if edge or core:
                    cell(fx + i, fy + j)
    for i in range(n):
        for j in range(n):
            if (i, j) not in reserved and rnd.random() < 0.5:
                cell(i, j)
    return c


def big_calendar():
    w, h = 567, 570
    c = Canvas(w, h)
    flat(c, 0, 0, w, h, (255, 255, 255, 255))
    flat(c, 0, 0, w, 1, GREY), flat(c, 0, h - 1, w, h, GREY), flat(c, 0, 0, 1, h, GREY), flat(c, w - 1, 0, w, h, GREY)
    flat(c, 1, 1, w - 1, 70, LIGHT)
    flat(c, 200, 30, 367, 42, GREY)
    for x0 in (30, 517):
        c.polygon([(x0, 36), (x0 + 18, 24), (x0 + 18, 48)] if x0 < 100 else [(x0 + 18, 36), (x0, 24), (x0, 48)], GREY)
    cw, top = 81, 110
    for i in range(7):
        flat(c, i * cw + 28, 84, i * cw + 52, 92, GREY)
    for r in range(7):
        y = top + r * 76
        flat(c, 1, min(y, h - 2), w - 1, min(y, h - 2) + 1, LIGHT)
    for i in range(1, 7):
        flat(c, i * cw, top, i * cw + 1, h - 1, LIGHT)
    day = 0
    for r in range(6):
        for i in range(7):
            if (r == 0 and i < 3) or day >= 30:
                continue
            day += 1
            x, y = i * cw + 8, top + r * 76 + 8
            flat(c, x, y, x + (12 if day < 10 else 22), y + 12, DARK)
            if day == 12:
                flat(c, i * cw + 1, top + r * 76 + 1, (i + 1) * cw, top + (r + 1) * 76, BLUE)
                flat(c, x, y, x + 22, y + 12, DARK)
    return c


def volume_slider():
    # 70 x 18: speaker and the filled part with its knob before column 49,
    # plain track from 49 to 65 (stretched), rounded track end after 65.
    c = Canvas(70, 18)
    c.polygon([(2, 6.5), (5, 6.5), (10, 2), (10, 16), (5, 11.5), (2, 11.5)], DARK)
    c.rect(16, 8, 68, 10, LIGHT, 1)
    c.rect(16, 8, 38, 10, DARK, 1)
    c.circle(40, 9, 4.5, WHITE)
    c.circle(40, 9, 4.5, DARK, 1.4)
    return c


def video_player():
    # 295 x 197: a 2-pixel frame around the screen (2, 2)-(293, 166), and the
    # control strip below 166 whose middle columns 146..148 are uniform.
    w, h = 295, 197
    c = Canvas(w, h)
    frame = (0x55, 0x55, 0x55, 255)
    flat(c, 0, 0, w, 2, frame), flat(c, 0, 0, 2, h, frame), flat(c, w - 2, 0, w, h, frame)
    flat(c, 0, 166, w, h, (0x44, 0x44, 0x44, 255))
    c.polygon([(12, 173), (12, 189), (25, 181)], WHITE)
    flat(c, 36, 180, 259, 183, (0x88, 0x88, 0x88, 255))
    flat(c, 36, 180, 100, 183, ACCENT)
    c.circle(100, 181.5, 4, WHITE)
    c.polygon([(266, 177), (270, 177), (275, 173), (275, 190), (270, 186), (266, 186)], WHITE)
    c.circle(284, 181.5, 3, WHITE, 1.2)
    return c


def media_control():
    c = Canvas(107, 34)
    c.frame(0.5, 0.5, 106.5, 33.5, GREY, 1, 6, PAPER)
    c.polygon([(14, 17), (24, 10), (24, 24)], DARK)
    c.rect(10, 10, 13, 24, DARK)
    c.circle(53.5, 17, 12, DARK)
    c.polygon([(49, 10), (49, 24), (60, 17)], WHITE)
    c.polygon([(93, 17), (83, 10), (83, 24)], DARK)
    c.rect(94, 10, 97, 24, DARK)
    return c


def street_map():
    w, h = 784, 693
    c = Canvas(w, h)
    flat(c, 0, 0, w, h, (0xEE, 0xEC, 0xE6, 255))
    flat(c, 60, 420, 300, 640, GREEN)
    flat(c, 520, 60, 740, 260, BLUE)
    for x in (140, 390, 610):
        flat(c, x, 0, x + 14, h, WHITE)
    for y in (110, 330, 560):
        flat(c, 0, y, w, y + 14, WHITE)
    flat(c, 0, 445, w, 470, (0xF6, 0xD3, 0x7A, 255))
    flat(c, 470, 0, 495, h, (0xF6, 0xD3, 0x7A, 255))
    c.circle(430, 290, 18, RED)
    c.circle(430, 290, 7, WHITE)
    c.polygon([(416, 300), (444, 300), (430, 325)], RED)
    return c


def tool_strip(w, icons, slice_left, slice_right):
    # Buttons before slice_left; a plain middle and the right border after.
    c = Canvas(w, 27)
    flat(c, 0, 0, w, 27, PAPER)
    flat(c, 0, 0, w, 1, GREY), flat(c, 0, 26, w, 27, GREY), flat(c, 0, 0, 1, 27, GREY), flat(c, w - 1, 0, w, 27, GREY)
    x = 6
    for draw in icons:
        draw(c, x)
        x += 22
    return c


def icon_cut(c, x):
    c.circle(x + 4, 19, 2.6, DARK, 1.2), c.circle(x + 12, 19, 2.6, DARK, 1.2)
    c.line(x + 5, 17, x + 12, 5, DARK, 1.2), c.line(x + 11, 17, x + 4, 5, DARK, 1.2)


def icon_copy(c, x):
    c.frame(x + 2, 4, x + 11, 16, DARK, 1.2), c.frame(x + 6, 9, x + 15, 22, DARK, 1.2, fill=PAPER)


def icon_paste(c, x):
    c.frame(x + 2, 5, x + 14, 22, DARK, 1.2), c.rect(x + 5, 3, x + 11, 7, DARK)


def icon_undo(c, x):
    c.circle(x + 9, 14, 5.5, DARK, 1.3), c.rect(x + 3, 8, x + 9, 14.5, PAPER), c.polygon([(x + 1, 13), (x + 7, 13), (x + 4, 8)], DARK)


def icon_redo(c, x):
    c.circle(x + 7, 14, 5.5, DARK, 1.3), c.rect(x + 7, 8, x + 13, 14.5, PAPER), c.polygon([(x + 9, 13), (x + 15, 13), (x + 12, 8)], DARK)


def icon_bold(c, x):
    c.rect(x + 4, 5, x + 7, 21, DARK), c.frame(x + 4, 5, x + 13, 13, DARK, 2.2, 3), c.frame(x + 4, 12, x + 14, 21, DARK, 2.2, 3)


def icon_italic(c, x):
    c.line(x + 10, 5, x + 6, 21, DARK, 2), c.rect(x + 7, 4, x + 14, 6, DARK), c.rect(x + 2, 20, x + 9, 22, DARK)


def icon_underline(c, x):
    c.frame(x + 4, 2, x + 12, 18, DARK, 2, 4), c.rect(x + 3, 1, x + 13, 10, PAPER), c.rect(x + 2, 21, x + 14, 23, DARK)


def icon_lines(align):
    def draw(c, x):
        for i, length in enumerate((14, 9, 14, 9)):
            y = 6 + i * 4
            x0 = {"left": x + 1, "center": x + 8 - length / 2, "right": x + 15 - length}[align]
            c.rect(x0, y, x0 + length, y + 1.6, DARK)
    return draw


def icon_font(c, x):
    c.polygon([(x + 1, 21), (x + 7, 4), (x + 9, 4), (x + 15, 21), (x + 12.5, 21), (x + 8, 7.5), (x + 3.5, 21)], DARK)


THUMBS = {}


def thumb(name):
    def register(fn):
        THUMBS[name] = fn
        return fn
    return register


@thumb("circleprogressbar")
def _t1(c):
    c.circle(16, 16, 12, LIGHT, 3.5)
    c.shape(lambda x, y: ((x - 16) ** 2 + (y - 16) ** 2 <= 144 and (x - 16) ** 2 + (y - 16) ** 2 >= 72
                          and not (x < 16 and y < 16)), (4, 4, 28, 28), ACCENT)


@thumb("progressbar")
def _t2(c):
    c.frame(3, 12, 29, 20, GREY, 1.2, fill=WHITE)
    c.rect(4.2, 13.2, 18, 18.8, GREY)


@thumb("colorpicker")
def _t3(c):
    c.frame(6, 6, 26, 26, GREY, 1.2)
    c.polygon([(7.5, 7.5), (24.5, 7.5), (24.5, 19), (19, 24.5), (7.5, 24.5)], (0xE4, 0x78, 0x2B, 255))
    c.polygon([(25, 20), (25, 25), (20, 25)], GREY)


@thumb("numericstepper")
def _t4(c):
    c.frame(3, 9, 29, 23, GREY, 1.2, fill=WHITE)
    c.rect(21, 9, 22.2, 23, GREY)
    c.polygon([(25.5, 11.5), (28, 15), (23, 15)], GREY)
    c.polygon([(23, 17), (28, 17), (25.5, 20.5)], GREY)
    text_bar(c, 8, 16, 17)


@thumb("datetimepicker")
def _t5(c):
    c.frame(2, 9, 22, 23, GREY, 1.2, fill=WHITE)
    c.frame(23, 10, 30, 22, GREY, 1.2, fill=WHITE)
    c.rect(23, 10, 30, 13, GREY)
    text_bar(c, 5, 16, 18)


@thumb("stickynote")
def _t6(c):
    c.rect(5, 7, 27, 28, (0xF1, 0xC2, 0x32, 255))
    c.rect(12, 4, 20, 9, (0xF9, 0x55, 0x55, 255))
    text_bar(c, 9, 15, 23, DARK)
    text_bar(c, 9, 20, 19, DARK)


@thumb("callout")
def _t7(c):
    c.circle(16, 16, 10, (0xFF, 0xCC, 0x00, 255))
    c.rect(14.8, 10, 17.2, 22, DARK)


@thumb("hcurly")
def _t8(c):
    c.line(4, 8, 6, 12, GREY, 1.2), c.line(6, 12, 14, 12, GREY, 1.2), c.line(14, 12, 16, 16, GREY, 1.2)
    c.line(16, 16, 18, 12, GREY, 1.2), c.line(18, 12, 26, 12, GREY, 1.2), c.line(26, 12, 28, 8, GREY, 1.2)
    text_bar(c, 10, 23, 22)


@thumb("vcurly")
def _t9(c):
    c.line(8, 4, 12, 6, GREY, 1.2), c.line(12, 6, 12, 14, GREY, 1.2), c.line(12, 14, 16, 16, GREY, 1.2)
    c.line(16, 16, 12, 18, GREY, 1.2), c.line(12, 18, 12, 26, GREY, 1.2), c.line(12, 26, 8, 28, GREY, 1.2)
    text_bar(c, 19, 16, 28)


@thumb("redx")
def _t10(c):
    c.line(6, 6, 26, 26, RED, 3), c.line(26, 6, 6, 26, RED, 3)


@thumb("scratchout")
def _t11(c):
    pts = [(4, 8), (8, 24), (12, 8), (16, 24), (20, 8), (24, 24), (28, 8)]
    for a, b in zip(pts, pts[1:]):
        c.line(a[0], a[1], b[0], b[1], BLACK, 1.6)


@thumb("search")
def _t12(c):
    c.frame(2, 9, 30, 23, GREY, 1.2, 7, WHITE)
    c.circle(9, 15.5, 3, DARK, 1.2), c.line(11, 17.5, 13, 19.5, DARK, 1.4)
    text_bar(c, 16, 16, 26)


@thumb("link")
def _t13(c):
    c.rect(5, 13, 27, 16, (0x0E, 0x6C, 0x9C, 255), 1)
    c.rect(5, 19, 27, 20.4, (0x0E, 0x6C, 0x9C, 255))


@thumb("hsplitter")
def _t14(c):
    c.rect(2, 12, 30, 13, GREY), c.rect(2, 19, 30, 20, GREY)
    for x in (11, 15, 19):
        c.rect(x, 15, x + 2, 17, GREY)


@thumb("vsplitter")
def _t15(c):
    c.rect(12, 2, 13, 30, GREY), c.rect(19, 2, 20, 30, GREY)
    for y in (11, 15, 19):
        c.rect(15, y, 17, y + 2, GREY)


@thumb("horizontalscrollbar")
def _t16(c):
    c.frame(2, 11, 30, 21, GREY, 1.2, fill=WHITE)
    c.rect(10, 13.5, 18, 18.5, GREY, 1)


@thumb("verticalscrollbar")
def _t17(c):
    c.frame(11, 2, 21, 30, GREY, 1.2, fill=WHITE)
    c.rect(13.5, 10, 18.5, 18, GREY, 1)


@thumb("groupbox")
def _t18(c):
    c.frame(3, 8, 29, 28, GREY, 1.2)
    c.rect(6, 6, 19, 10, (0, 0, 0, 0))
    c.clear_rect(6, 6, 19, 10, 0)
    text_bar(c, 8, 8, 17)


@thumb("hrule")
def _t19(c):
    c.rect(3, 15, 29, 17, GREY)


@thumb("vrule")
def _t20(c):
    c.rect(15, 3, 17, 29, GREY)


@thumb("qrcode")
def _t21(c):
    for x0, y0 in ((4, 4), (20, 4), (4, 20)):
        c.frame(x0, y0, x0 + 8, y0 + 8, BLACK, 1.6), c.rect(x0 + 2.6, y0 + 2.6, x0 + 5.4, y0 + 5.4, BLACK)
    for x0, y0 in ((15, 6), (15, 15), (22, 16), (18, 22), (24, 25), (6, 15)):
        c.rect(x0, y0, x0 + 3, y0 + 3, BLACK)


@thumb("calendar")
def _t22(c):
    c.frame(4, 6, 28, 28, GREY, 1.2, fill=WHITE)
    c.rect(4, 6, 28, 11, GREY)
    for y in (14, 19, 24):
        for x in (7, 12, 17, 22):
            c.rect(x, y, x + 3, y + 2.5, GREY)


@thumb("volumeslider")
def _t23(c):
    c.polygon([(2, 13), (5, 13), (9, 9), (9, 23), (5, 19), (2, 19)], DARK)
    c.rect(12, 15, 30, 17, LIGHT, 1), c.rect(12, 15, 20, 17, DARK, 1)
    c.circle(21, 16, 3, DARK)


@thumb("videoplayer")
def _t24(c):
    c.frame(2, 6, 30, 26, GREY, 1.4, fill=WHITE)
    c.rect(2, 21, 30, 26, DARK)
    c.polygon([(5, 22), (5, 25), (8, 23.5)], WHITE)


@thumb("media_control")
def _t25(c):
    c.frame(2, 10, 30, 22, GREY, 1.2, 3, PAPER)
    c.polygon([(6, 16), (10, 13), (10, 19)], DARK)
    c.circle(16, 16, 4, DARK)
    c.polygon([(26, 16), (22, 13), (22, 19)], DARK)


@thumb("map")
def _t26(c):
    c.rect(3, 5, 29, 27, (0xEE, 0xEC, 0xE6, 255))
    c.rect(3, 15, 29, 17, (0xF6, 0xD3, 0x7A, 255)), c.rect(18, 5, 20, 27, (0xF6, 0xD3, 0x7A, 255))
    c.circle(12, 11, 3, RED)


@thumb("edittoolbar")
def _t27(c):
    c.frame(2, 10, 30, 22, GREY, 1.2, fill=PAPER)
    for x in (5, 13, 21):
        c.frame(x, 13, x + 6, 19, DARK, 1)


@thumb("formattingtoolbar")
def _t28(c):
    c.frame(2, 10, 30, 22, GREY, 1.2, fill=PAPER)
    c.rect(5, 13, 7.5, 19, DARK), c.line(14, 13, 12, 19, DARK, 1.4), c.rect(19, 18, 26, 19.2, DARK)


def device_frame(w, h, screen, radius, camera=True, home=True):
    """A dark device body with rounded corners around a light screen at the
    catalogue's screen rectangle (left, top, right, bottom)."""
    c = Canvas(w, h)
    body = (0x3A, 0x3A, 0x3A, 255)
    flat(c, radius, 0, w - radius, h, body)
    flat(c, 0, radius, w, h - radius, body)
    for cx, cy in ((radius, radius), (w - radius, radius), (radius, h - radius), (w - radius, h - radius)):
        c.circle(cx, cy, radius, body)
    l, t, r, b = screen
    flat(c, l, t, r, b, (0xF2, 0xF2, 0xF2, 255))
    if camera:
        c.circle(w / 2, t / 2, 5, (0x66, 0x66, 0x66, 255))
    if home:
        c.circle(w / 2, (b + h) / 2, min(22, (h - b) / 2 - 6), (0x66, 0x66, 0x66, 255), 2.5)
    return c


def status_bar(kind):
    """340 x 20, white glyphs for the black bar: signal and wifi left or right,
    battery at the right end."""
    c = Canvas(340, 20)
    if kind == "a":
        for i in range(5):
            c.circle(8 + i * 7, 10, 2.5, WHITE)
    else:
        for i in range(4):
            c.rect(262 + i * 5, 14 - i * 3, 265 + i * 5, 16, WHITE)
    c.frame(306, 6, 330, 15, WHITE, 1.2, 2)
    c.rect(308, 8, 324, 13, WHITE)
    c.rect(330, 8.5, 332, 12.5, WHITE)
    return c


def picker_icons():
    out = {}
    c = Canvas(16, 16)
    c.frame(1.5, 4, 14.5, 12, DARK, 1.3, 1.5)
    c.rect(12, 7, 13, 9, DARK)
    out["device_landscape"] = c
    c = Canvas(16, 16)
    c.frame(4, 1.5, 12, 14.5, DARK, 1.3, 1.5)
    c.rect(7, 12, 9, 13, DARK)
    out["device_portrait"] = c
    for name, draw in (("phone_screen_white", None), ("phone_screen_top", "top"), ("phone_screen_top_bottom", "both"),
                       ("phone_screen_dark", "dark")):
        c = Canvas(16, 16)
        c.frame(3.5, 1, 12.5, 15, DARK, 1.2, 1.5)
        c.rect(4.7, 2.2, 11.3, 4, DARK)
        if draw in ("top", "both"):
            c.rect(4.7, 6, 11.3, 6.8, GREY)
        if draw == "both":
            c.rect(4.7, 11.5, 11.3, 12.3, GREY)
        if draw == "dark":
            c.rect(4.7, 4, 11.3, 13.8, (0x3F, 0x3F, 0x3F, 255))
        out[name] = c
    return out


@thumb("device_phone_a")
def _tf1(c):
    c.frame(9, 2, 23, 30, DARK, 1.4, 3, WHITE), c.rect(10.4, 6, 21.6, 25, LIGHT), c.circle(16, 27.5, 1.2, DARK)


@thumb("device_phone_b")
def _tf2(c):
    c.frame(9, 2, 23, 30, DARK, 1.4, 2, WHITE), c.rect(10.4, 5, 21.6, 26, LIGHT), c.rect(14, 27.5, 18, 28.5, DARK)


@thumb("device_tablet_a")
def _tf3(c):
    c.frame(5, 3, 27, 29, DARK, 1.4, 3, WHITE), c.rect(6.4, 6, 25.6, 25.5, LIGHT), c.circle(16, 27.3, 1, DARK)


@thumb("device_tablet_b")
def _tf4(c):
    c.frame(5, 3, 27, 29, DARK, 1.4, 2, WHITE), c.rect(6.4, 5, 25.6, 27, LIGHT)


@thumb("device_shell_phone_a")
def _tf5(c):
    c.frame(9, 2, 23, 30, GREY, 1.2, 4, (0xF8, 0xF9, 0xF9, 255)), c.frame(10.5, 6, 21.5, 25, GREY, 1, 0, WHITE)


@thumb("device_shell_phone_b")
def _tf6(c):
    c.frame(9, 2, 23, 30, GREY, 1.2, 2, (0xF8, 0xF9, 0xF9, 255)), c.frame(10.5, 5, 21.5, 26, GREY, 1, 0, WHITE)


@thumb("device_shell_tablet_a")
def _tf7(c):
    c.frame(5, 3, 27, 29, GREY, 1.2, 3, (0xF8, 0xF9, 0xF9, 255)), c.frame(7, 6, 25, 26, GREY, 1, 0, WHITE)


@thumb("device_shell_tablet_b")
def _tf8(c):
    c.frame(5, 3, 27, 29, GREY, 1.2, 2, (0xF8, 0xF9, 0xF9, 255)), c.frame(7, 5, 25, 27, GREY, 1, 0, WHITE)


def main():
    root = Path(__file__).resolve().parent.parent
    pictures = {
        "progressThumb.png": progress_thumb(),
        "Calendar_.png": calendar_icon(),
        "Search.png": search_icon(),
        "redx.png": red_x(),
        "scratchOut.png": scratch_out(),
        "QRCode.png": qr_code(),
        "calendar.png": big_calendar(),
        "volumeslider.png": volume_slider(),
        "videoplayer.png": video_player(),
        "media_control.png": media_control(),
        "map.png": street_map(),
        "editToolbar.png": tool_strip(142, [icon_cut, icon_copy, icon_paste, icon_undo, icon_redo, icon_font], 140,
                                      141),
        "formatting.png": tool_strip(258, [icon_font, icon_bold, icon_italic, icon_underline, icon_lines("left"),
                                           icon_lines("center"), icon_lines("right"), icon_undo, icon_redo,
                                           icon_copy, icon_paste], 248, 250),
    }
    pictures.update({
        "phone_frame_a.png": device_frame(400, 702, (30, 87, 372, 609), 56),
        "phone_frame_b.png": device_frame(400, 702, (30, 60, 372, 607), 36, home=False),
        "tablet_frame_a.png": device_frame(537, 702, (34, 53, 506, 635), 40),
        "tablet_frame_b.png": device_frame(537, 702, (33, 35, 505, 637), 28, camera=False, home=False),
        "phone_status_bar_a.png": status_bar("a"),
        "phone_status_bar_b.png": status_bar("b"),
    })
    for name, canvas in picker_icons().items():
        (root / "images" / f"{name}.png").write_bytes(canvas.png())
    for name, canvas in pictures.items():
        (root / "wireframe" / "web" / name).write_bytes(canvas.png())
    for name, draw in THUMBS.items():
        c = Canvas(32, 32)
        draw(c)
        (root / "thumbs" / f"{name}.png").write_bytes(c.png())


if __name__ == "__main__":
    main()
