#!/usr/bin/env python3
"""Draws the pictures of the web and layout kinds with the canvas of
draw_pictures.py: the tooltip's eight tip-direction icons (16 x 16, ../images),
the title window's buttons and drag handle and the browser window's skin
(../wireframe), and the catalogue thumbnails of the fifteen kinds (../thumbs)."""
from pathlib import Path

from draw_pictures import Canvas, DARK, GREY, LIGHT, WHITE, ACCENT, text_bar

TIPS = {
    "tip_left_top_d": [(4, 2), (3, 6), (8, 6)],
    "tip_top_d": [(8, 2), (5, 6), (11, 6)],
    "tip_right_top_d": [(12, 2), (8, 6), (13, 6)],
    "tip_right_d": [(15, 8), (12, 5), (12, 11)],
    "tip_right_bottom_d": [(12, 14), (8, 10), (13, 10)],
    "tip_bottom_d": [(8, 14), (5, 10), (11, 10)],
    "tip_left_bottom_d": [(4, 14), (3, 10), (8, 10)],
    "tip_left_d": [(1, 8), (4, 5), (4, 11)],
}


def tip_icon(name, points):
    c = Canvas(16, 16)
    body = {"top": (2, 6, 14, 13), "bottom": (2, 3, 14, 10), "right": (1, 3, 12, 13), "left": (4, 3, 15, 13)}
    side = "top" if "top" in name else "bottom" if "bottom" in name else "right" if "right" in name else "left"
    x0, y0, x1, y1 = body[side]
    c.rect(x0, y0, x1, y1, DARK, 1.5)
    c.polygon(points, DARK)
    return c


def window_pictures():
    out = {}
    c = Canvas(10, 10)
    c.rect(1, 7, 9, 8.6, DARK)
    out["window_min"] = c
    c = Canvas(12, 12)
    c.frame(1, 1, 11, 11, DARK, 1.4)
    c.rect(1, 1, 11, 3.2, DARK)
    out["window_max"] = c
    c = Canvas(10, 10)
    c.line(1.5, 1.5, 8.5, 8.5, DARK, 1.6)
    c.line(8.5, 1.5, 1.5, 8.5, DARK, 1.6)
    out["window_close"] = c
    c = Canvas(12, 12)
    for k in (0, 4, 8):
        c.line(11, 1 + k, 1 + k, 11, GREY, 1.1)
    out["window_drag"] = c
    return out


def browser_skin():
    """455 x 404: tab strip, navigation bar with the address field from
    (148, 42) to 38 px short of the right edge down to 60, content framed
    below 73, and a status band in the last 29 px."""
    w, h = 455, 404
    c = Canvas(w, h)
    c.frame(0, 0, w, h, GREY, 1)
    c.rect(1, 1, w - 1, 30, LIGHT)
    c.rect(8, 6, 140, 30, WHITE, 3)
    c.rect(1, 30, w - 1, 31, GREY)
    for i, x in enumerate((16, 44, 72, 100)):
        c.circle(x + 6, 51, 7, GREY, 1.4)
    c.frame(147, 41, w - 37, 61, GREY, 1, 3)
    c.circle(w - 20, 51, 6, GREY, 1.4)
    c.rect(1, 72, w - 1, 73, GREY)
    c.rect(1, h - 29, w - 1, h - 28, GREY)
    c.rect(1, h - 28, w - 1, h - 1, LIGHT)
    return c


def thumbs():
    def frame(c):
        c.frame(3, 5, 29, 27, GREY, 1.2)

    def t_list(c):
        frame(c)
        c.rect(4, 12, 28, 17, ACCENT)
        for y in (9, 14.5, 20, 24):
            text_bar(c, 7, y, 22)

    def t_linkbar(c):
        for x0 in (2, 12, 22):
            text_bar(c, x0, 16, x0 + 8, ACCENT)

    def t_breadcrumbs(c):
        text_bar(c, 2, 16, 9, ACCENT)
        c.line(11, 13, 13, 16, GREY, 1)
        c.line(13, 16, 11, 19, GREY, 1)
        text_bar(c, 15, 16, 22, ACCENT)
        text_bar(c, 24, 16, 30)

    def t_buttonbar(c):
        c.frame(2, 10, 30, 22, GREY, 1.2)
        c.rect(11, 10, 12.2, 22, GREY)
        c.rect(20, 10, 21.2, 22, GREY)

    def t_menubar(c):
        c.frame(2, 10, 30, 22, GREY, 1.2)
        c.rect(3, 11, 12, 21, ACCENT)
        text_bar(c, 4.5, 16, 10.5, WHITE)
        text_bar(c, 15, 16, 21)

    def t_menu(c):
        frame(c)
        text_bar(c, 7, 10, 22)
        c.rect(6, 15, 26, 16, GREY)
        text_bar(c, 7, 20, 20)
        c.line(22, 18, 24, 20, GREY, 1)
        c.line(24, 20, 22, 22, GREY, 1)

    def t_sitemap(c):
        c.frame(11, 3, 21, 10, GREY, 1.1)
        c.line(16, 10, 16, 15, GREY, 1)
        c.line(7, 15, 25, 15, GREY, 1)
        for x in (7, 25):
            c.line(x, 15, x, 20, GREY, 1)
            c.frame(x - 5, 20, x + 5, 27, GREY, 1.1)

    def t_tooltip(c):
        c.rect(3, 7, 29, 21, GREY, 3)
        c.polygon([(8, 21), (7, 27), (13, 21)], GREY)
        text_bar(c, 8, 14, 24, WHITE)

    def t_alert(c):
        c.frame(3, 5, 29, 27, GREY, 1.2, 2)
        text_bar(c, 10, 10, 22, DARK)
        c.frame(6, 18, 15, 24, GREY, 1)
        c.frame(17, 18, 26, 24, DARK, 1)

    def t_modalscreen(c):
        c.rect(2, 4, 30, 28, (0, 0, 0, 110))
        c.rect(9, 11, 23, 21, WHITE, 2)

    def t_tab(c):
        c.frame(3, 11, 29, 27, GREY, 1.2)
        c.frame(3, 5, 13, 12, GREY, 1.2, fill=WHITE)
        c.rect(4.2, 11, 11.8, 12.4, WHITE)
        c.frame(12, 5, 21, 11.6, GREY, 1.2, fill=LIGHT)

    def t_verticaltabbar(c):
        c.frame(11, 3, 29, 29, GREY, 1.2)
        c.frame(3, 4, 12, 12, GREY, 1.2, fill=WHITE)
        c.rect(10.8, 5.2, 12.4, 10.8, WHITE)
        c.frame(3, 11, 11.6, 19, GREY, 1.2, fill=LIGHT)

    def t_accordion(c):
        frame(c)
        c.rect(4, 6, 28, 12, ACCENT)
        for y in (12, 21):
            c.rect(4, y, 28, y + 1, GREY)
        text_bar(c, 9, 16.5, 22)

    def t_titlewindow(c):
        frame(c)
        c.rect(4, 6, 28, 11, LIGHT)
        c.line(23, 7, 26, 10, DARK, 1)
        c.line(26, 7, 23, 10, DARK, 1)
        c.rect(4, 23, 28, 26, LIGHT)

    def t_browserwindow(c):
        frame(c)
        c.rect(4, 6, 28, 9, LIGHT)
        c.frame(10, 10, 27, 14, GREY, 1, 1.5)
        c.circle(7, 12, 1.6, GREY)

    return {"list": t_list, "linkbar": t_linkbar, "breadcrumbs": t_breadcrumbs, "buttonbar": t_buttonbar,
            "menubar": t_menubar, "menu": t_menu, "sitemap": t_sitemap, "tooltip": t_tooltip, "alert": t_alert,
            "modalscreen": t_modalscreen, "tab": t_tab, "verticaltabbar": t_verticaltabbar,
            "accordion": t_accordion, "titlewindow": t_titlewindow, "browserwindow": t_browserwindow}


def main():
    root = Path(__file__).resolve().parent.parent
    for name, points in TIPS.items():
        (root / "images" / f"{name}.png").write_bytes(tip_icon(name, points).png())
    for name, canvas in window_pictures().items():
        (root / "wireframe" / f"{name}.png").write_bytes(canvas.png())
    (root / "wireframe" / "browserWindow.png").write_bytes(browser_skin().png())
    for name, draw in thumbs().items():
        c = Canvas(32, 32)
        draw(c)
        (root / "thumbs" / f"{name}.png").write_bytes(c.png())


if __name__ == "__main__":
    main()
