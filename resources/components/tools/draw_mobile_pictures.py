#!/usr/bin/env python3
"""Draws the pictures of the phone bar and switch kinds with the canvas of
draw_pictures.py: the two status-bar strips (342 x 20, with their fixed
columns left of the first slice line and right of the second), the
navigation bar (342 x 46), the action-bar icons (../wireframe/mobile), and the
catalogue thumbnails of the eight kinds (../thumbs). The kinds recolour every
picture, so only the alpha of the strips matters."""
from pathlib import Path

from draw_pictures import Canvas, DARK, GREY, LIGHT, WHITE, ACCENT, text_bar


def status_strip_a():
    """Signal dots and a carrier bar in columns 0-105, a battery in 250-342."""
    c = Canvas(342, 20)
    for i in range(5):
        c.circle(7 + i * 7, 10, 2.6, DARK, None if i < 4 else 1)
    text_bar(c, 44, 10, 70, DARK)
    for r, w in ((5, 1.2), (3, 1.2)):
        c.circle(88, 13, r, DARK, w)
    c.frame(300, 5, 330, 15, DARK, 1, 2)
    c.rect(302, 7, 322, 13, DARK)
    c.rect(331, 8, 333, 12, DARK)
    text_bar(c, 262, 10, 292, DARK)
    return c


def status_strip_b():
    """Notification marks at the left edge, the status icons and the time in 222-342."""
    c = Canvas(342, 20)
    c.polygon([(232, 15), (246, 15), (246, 4)], DARK)
    c.polygon([(252, 8), (266, 8), (259, 15)], DARK)
    c.frame(274, 4, 282, 16, DARK, 1, 1)
    c.rect(275, 8, 281, 15, DARK)
    text_bar(c, 292, 10, 334, DARK)
    return c


def navigation_strip():
    """Back triangle, home ring and overview square on 342 x 46."""
    c = Canvas(342, 46)
    c.polygon([(60, 23), (76, 13), (76, 33)], DARK)
    c.circle(171, 23, 10, DARK, 2)
    c.frame(272, 13, 292, 33, DARK, 2, 1)
    return c


def icons():
    out = {}
    c = Canvas(24, 24)
    c.line(15, 5, 8, 12, DARK, 2)
    c.line(8, 12, 15, 19, DARK, 2)
    out["action_back"] = c
    c = Canvas(24, 24)
    for y in (5, 12, 19):
        c.circle(12, y, 2, DARK)
    out["action_menu"] = c
    c = Canvas(32, 32)
    c.circle(10, 24, 4, DARK, 1.6)
    c.circle(22, 24, 4, DARK, 1.6)
    c.line(12, 21, 21, 5, DARK, 1.6)
    c.line(20, 21, 11, 5, DARK, 1.6)
    out["action_cut"] = c
    c = Canvas(32, 32)
    c.frame(7, 6, 25, 28, DARK, 1.6, 1)
    c.rect(12, 4, 20, 9, DARK, 1)
    for y in (14, 19, 24):
        text_bar(c, 11, y, 21, DARK)
    out["action_paste"] = c
    c = Canvas(32, 32)
    for x0, y0 in ((5, 5), (17, 5), (5, 17), (17, 17)):
        c.frame(x0, y0, x0 + 10, y0 + 10, DARK, 1.4)
    out["action_select_all"] = c
    c = Canvas(32, 32)
    c.line(7, 16, 13, 23, DARK, 2.4)
    c.line(13, 23, 25, 9, DARK, 2.4)
    out["action_check"] = c
    return out


def thumbs():
    def t_switch(c):
        c.rect(3, 11, 29, 21, LIGHT)
        c.rect(16, 11, 29, 21, ACCENT)

    def t_switchios(c):
        c.rect(4, 9, 28, 23, ACCENT, 7)
        c.circle(21, 16, 5.5, WHITE)

    def t_slider(c):
        c.rect(3, 15, 16, 17, ACCENT)
        c.rect(16, 15, 29, 17, GREY)
        c.circle(16, 16, 5, ACCENT)

    def t_status_a(c):
        c.rect(2, 10, 30, 17, DARK)
        text_bar(c, 12, 13.5, 20, WHITE)
        c.rect(24, 12, 28, 15, WHITE)

    def t_status_b(c):
        c.rect(2, 10, 30, 17, DARK)
        for x in (18, 22, 26):
            c.rect(x, 12, x + 2, 15, WHITE)

    def t_navigation(c):
        c.rect(2, 9, 30, 23, DARK)
        c.polygon([(6, 16), (10, 13), (10, 19)], WHITE)
        c.circle(16, 16, 3, WHITE, 1)
        c.frame(21, 13, 27, 19, WHITE, 1)

    def t_topbar(c):
        c.rect(2, 9, 30, 23, LIGHT)
        c.line(8, 13, 5, 16, DARK, 1.2)
        c.line(5, 16, 8, 19, DARK, 1.2)
        text_bar(c, 11, 16, 21, DARK)
        for y in (13, 16, 19):
            c.circle(26, y, 1, DARK)

    def t_contextbar(c):
        c.frame(2, 9, 30, 23, GREY, 1)
        c.line(5, 16, 7, 18.5, DARK, 1.2)
        c.line(7, 18.5, 10, 13.5, DARK, 1.2)
        c.rect(12, 12, 12.8, 20, GREY)
        text_bar(c, 15, 16, 21, DARK)
        c.frame(23, 13, 28, 19, DARK, 1)

    return {"switch": t_switch, "switchios": t_switchios, "slider": t_slider, "statusbar_a": t_status_a,
            "statusbar_b": t_status_b, "navigationbar": t_navigation, "topactionbar": t_topbar,
            "contextactionbar": t_contextbar}


def main():
    root = Path(__file__).resolve().parent.parent
    mobile = root / "wireframe" / "mobile"
    mobile.mkdir(exist_ok=True)
    (mobile / "statusbar_a.png").write_bytes(status_strip_a().png())
    (mobile / "statusbar_b.png").write_bytes(status_strip_b().png())
    (mobile / "navigationbar.png").write_bytes(navigation_strip().png())
    for name, canvas in icons().items():
        (mobile / f"{name}.png").write_bytes(canvas.png())
    for name, draw in thumbs().items():
        c = Canvas(32, 32)
        draw(c)
        (root / "thumbs" / f"mobile_{name}.png").write_bytes(c.png())


if __name__ == "__main__":
    main()
