#!/usr/bin/env python3
"""Draws the wireframe pictures of the component catalogue (common pictures and
thumbnails) as PNG files, with nothing but the standard library. Shapes are
given on a 32-unit grid and rendered with 4 x 4 supersampling."""
import math
import struct
import zlib
from pathlib import Path

GREY = (0x66, 0x66, 0x66, 255)
LIGHT = (0xDD, 0xDD, 0xDD, 255)
WHITE = (255, 255, 255, 255)
ACCENT = (0x41, 0xC7, 0xDB, 255)
DARK = (0x44, 0x44, 0x44, 255)
SS = 4


class Canvas:
    def __init__(self, w, h, scale=1.0):
        self.w, self.h, self.scale = w, h, scale
        self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(w)] for _ in range(h)]

    def shape(self, inside, bbox, color):
        """Fills every point (in grid units) for which inside(x, y) holds."""
        s = self.scale
        x0 = max(0, int(math.floor(bbox[0] * s)) - 1)
        y0 = max(0, int(math.floor(bbox[1] * s)) - 1)
        x1 = min(self.w, int(math.ceil(bbox[2] * s)) + 1)
        y1 = min(self.h, int(math.ceil(bbox[3] * s)) + 1)
        r, g, b, a = (c / 255.0 for c in color)
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside((px + (sx + 0.5) / SS) / s, (py + (sy + 0.5) / SS) / s):
                            hits += 1
                if not hits:
                    continue
                cov = a * hits / (SS * SS)
                dr, dg, db, da = self.px[py][px]
                out_a = cov + da * (1 - cov)
                if out_a <= 0:
                    continue
                mix = lambda src, dst: (src * cov + dst * da * (1 - cov)) / out_a
                self.px[py][px] = (mix(r, dr), mix(g, dg), mix(b, db), out_a)

    def rect(self, x0, y0, x1, y1, color, radius=0.0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            if radius <= 0:
                return True
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
        self.shape(inside, (x0, y0, x1, y1), color)

    def frame(self, x0, y0, x1, y1, color, width=1.0, radius=0.0, fill=None):
        self.rect(x0, y0, x1, y1, color, radius)
        self.rect(x0 + width, y0 + width, x1 - width, y1 - width, fill or (0, 0, 0, 0), max(0.0, radius - width))
        if fill is None:
            self.clear_rect(x0 + width, y0 + width, x1 - width, y1 - width, max(0.0, radius - width))

    def clear_rect(self, x0, y0, x1, y1, radius):
        s = self.scale
        for py in range(self.h):
            for px in range(self.w):
                x, y = (px + 0.5) / s, (py + 0.5) / s
                if x0 <= x <= x1 and y0 <= y <= y1:
                    cx = min(max(x, x0 + radius), x1 - radius)
                    cy = min(max(y, y0 + radius), y1 - radius)
                    if radius <= 0 or (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2:
                        self.px[py][px] = (0.0, 0.0, 0.0, 0.0)

    def circle(self, cx, cy, r, color, width=None):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            return d <= r and (width is None or d >= r - width)
        self.shape(inside, (cx - r, cy - r, cx + r, cy + r), color)

    def line(self, x0, y0, x1, y1, color, width=1.0):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9
        half = width / 2

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= half
        self.shape(inside, (min(x0, x1) - half, min(y0, y1) - half, max(x0, x1) + half, max(y0, y1) + half), color)

    def polygon(self, points, color):
        def inside(x, y):
            hit = False
            for i in range(len(points)):
                (xa, ya), (xb, yb) = points[i], points[i - 1]
                if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                    hit = not hit
            return hit
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.shape(inside, (min(xs), min(ys), max(xs), max(ys)), color)

    def png(self):
        rows = b""
        for row in self.px:
            rows += b"\x00" + b"".join(
                bytes((round(r * 255), round(g * 255), round(b * 255), round(a * 255))) for r, g, b, a in row)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def text_bar(c, x0, y, x1, color=GREY):
    c.rect(x0, y - 1, x1, y + 1, color, 1)


def thumb_button(c):
    c.frame(3, 9, 29, 23, GREY, 1.2, 4, WHITE)
    text_bar(c, 10, 16, 22)


def thumb_label(c):
    c.polygon([(5, 24), (11, 7), (13, 7), (19, 24), (16.5, 24), (12, 10.5), (7.5, 24)], DARK)
    c.rect(8.5, 17, 15.5, 19, DARK)
    text_bar(c, 20, 22, 28)


def thumb_textarea(c):
    c.frame(3, 5, 29, 27, GREY, 1.2, 0, WHITE)
    for y in (10, 14, 18, 22):
        text_bar(c, 6, y, 22 if y != 22 else 16)
    c.rect(24.5, 7, 26.5, 14, LIGHT, 1)


def thumb_textinput(c):
    c.frame(3, 10, 29, 22, GREY, 1.2, 2, WHITE)
    c.rect(7, 13, 8.2, 19, DARK)


def thumb_labeltextinput(c):
    text_bar(c, 2, 16, 9)
    c.frame(12, 10, 30, 22, GREY, 1.2, 2, WHITE)
    c.rect(15, 13, 16.2, 19, DARK)


def thumb_radiobutton(c):
    c.circle(9, 16, 6, GREY, 1.2)
    c.circle(9, 16, 3, ACCENT)
    text_bar(c, 18, 16, 29)


def thumb_radiobuttongroup(c):
    for i, y in enumerate((7, 16, 25)):
        c.circle(7, y, 4, GREY, 1.1)
        if i == 0:
            c.circle(7, y, 2, ACCENT)
        text_bar(c, 14, y, 28)


def thumb_shape(c):
    c.frame(4, 7, 28, 25, GREY, 1.2, 0, LIGHT)


def thumb_circle(c):
    c.circle(16, 16, 12, GREY)
    c.circle(16, 16, 10.8, LIGHT)


def thumb_image(c):
    c.frame(3, 5, 29, 27, GREY, 1.2, 0, WHITE)
    c.circle(22, 11, 2.5, ACCENT)
    c.polygon([(5, 25), (12, 14), (17, 20), (20, 17), (27, 25)], GREY)


def thumb_svg(c):
    c.line(6, 24, 16, 8, GREY, 1.5)
    c.line(16, 8, 26, 24, GREY, 1.5)
    c.line(6, 24, 26, 24, GREY, 1.5)
    for x, y in ((6, 24), (16, 8), (26, 24)):
        c.frame(x - 2.5, y - 2.5, x + 2.5, y + 2.5, DARK, 1, 0, WHITE)


def thumb_timer(c):
    c.circle(16, 17, 11, GREY, 1.5)
    c.rect(14, 3, 18, 5, GREY, 0.5)
    c.line(16, 17, 16, 10, DARK, 1.5)
    c.line(16, 17, 21, 20, ACCENT, 1.5)
    c.circle(16, 17, 1.4, DARK)


def thumb_panel(c):
    c.frame(3, 5, 29, 27, GREY, 1.2, 0, WHITE)
    c.frame(7, 9, 17, 16, LIGHT, 1, 0, LIGHT)
    c.frame(7, 19, 25, 23, LIGHT, 1, 0, LIGHT)


def thumb_scrollview(c):
    c.frame(3, 5, 29, 27, GREY, 1.2, 0, WHITE)
    for y in (10, 15, 20):
        text_bar(c, 7, y, 20)
    c.rect(24, 7, 27, 25, LIGHT, 1.5)
    c.rect(24, 9, 27, 15, GREY, 1.5)


def thumb_topfield(c):
    c.frame(3, 4, 29, 28, LIGHT, 1, 0, WHITE)
    c.rect(3, 4, 29, 11, GREY)
    text_bar(c, 11, 7.5, 21, WHITE)


def thumb_bottomfield(c):
    c.frame(3, 4, 29, 28, LIGHT, 1, 0, WHITE)
    c.rect(3, 21, 29, 28, GREY)
    for x in (8, 16, 24):
        c.circle(x, 24.5, 1.8, WHITE)


def thumb_checkbox(c):
    c.frame(4, 10, 16, 22, GREY, 1.2, 1, WHITE)
    c.line(6.5, 16, 9.5, 19, ACCENT, 1.6)
    c.line(9.5, 19, 14, 12.5, ACCENT, 1.6)
    text_bar(c, 19, 16, 29)


def thumb_checkboxgroup(c):
    for i, y in enumerate((7, 16, 25)):
        c.frame(3, y - 3.5, 10, y + 3.5, GREY, 1.1, 0.5, WHITE)
        if i == 1:
            c.line(4.5, y, 6, y + 1.8, ACCENT, 1.3)
            c.line(6, y + 1.8, 8.8, y - 2, ACCENT, 1.3)
        text_bar(c, 14, y, 28)


def thumb_pagecontrolex(c):
    for i, x in enumerate((6, 12, 18, 24)):
        c.circle(x + 1, 16, 2.2, ACCENT if i == 1 else LIGHT)


def thumb_hslider(c):
    c.line(3, 16, 29, 16, GREY, 1.5)
    c.polygon([(13, 10), (17, 13), (17, 22), (9, 22), (9, 13)], DARK)


def thumb_vslider(c):
    c.line(16, 3, 16, 29, GREY, 1.5)
    c.polygon([(22, 13), (19, 9), (10, 9), (10, 17), (19, 17)], DARK)


def thumb_coverflow(c):
    c.polygon([(2, 10), (9, 8), (9, 24), (2, 22)], LIGHT)
    c.polygon([(30, 10), (23, 8), (23, 24), (30, 22)], LIGHT)
    c.frame(9.5, 6, 22.5, 26, GREY, 1.2, 0, WHITE)
    c.circle(16, 16, 3, ACCENT)


def thumb_gif(c):
    c.frame(3, 5, 29, 27, GREY, 1.2, 0, WHITE)
    c.polygon([(12, 11), (21, 16), (12, 21)], ACCENT)


def thumb_bigtitle(c):
    c.rect(4, 10, 28, 15, DARK, 1)
    c.rect(4, 19, 20, 22, LIGHT, 1)


def thumb_subtitle(c):
    c.rect(4, 12, 24, 16, GREY, 1)
    c.rect(4, 19, 18, 21, LIGHT, 1)


def cover_flow_background():
    """The cover flow's background: side covers leaning away from a middle
    window at (310, 45) - (683, 337) that holds the user's picture."""
    c = Canvas(993, 406)
    c.rect(0, 0, 993, 406, (0xF4, 0xF4, 0xF4, 255))
    for (x0, x1, lean) in ((40, 150, 1), (150, 290, 1), (703, 843, -1), (843, 953, -1)):
        top_near, top_far = 70, 95
        a, b = (x0, x1) if lean > 0 else (x1, x0)
        c.polygon([(a, top_far), (b, top_near), (b, 406 - 94), (a, 406 - 119)], LIGHT)
        c.line(a, top_far, b, top_near, GREY, 2)
        c.line(b, 406 - 94, a, 406 - 119, GREY, 2)
        c.line(a, top_far, a, 406 - 119, GREY, 2)
        c.line(b, top_near, b, 406 - 94, GREY, 2)
    c.frame(308, 43, 685, 339, GREY, 2, 0, WHITE)
    c.rect(330, 350, 663, 356, LIGHT, 3)
    return c


def thumb_table(c):
    c.frame(3, 6, 29, 26, GREY, 1.2, 0, WHITE)
    c.rect(3.6, 6.6, 28.4, 11, LIGHT)
    c.line(3, 11.5, 29, 11.5, GREY, 1)
    c.line(3, 16.5, 29, 16.5, GREY, 1)
    c.line(3, 21.5, 29, 21.5, GREY, 1)
    c.line(11.5, 6, 11.5, 26, GREY, 1)
    c.line(20.5, 6, 20.5, 26, GREY, 1)


def old_pie_chart():
    """The older pie chart's sketch: three grey slices in a ring."""
    import math
    c = Canvas(180, 180)
    cx, cy, r = 90, 90, 86
    for (a0, a1, color) in ((-90, 30, LIGHT), (30, 170, (0x99, 0x99, 0x99, 255)), (170, 270, WHITE)):
        pts = [(cx, cy)] + [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
                            for a in range(a0, a1 + 1, 3)]
        c.polygon(pts, color)
    c.circle(cx, cy, r, GREY, 2)
    for a in (-90, 30, 170):
        c.line(cx, cy, cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)), GREY, 2)
    return c


def old_line_chart():
    """The older line chart's sketch: two polylines over the plot (axes drawn by the kind)."""
    c = Canvas(183, 164)
    for pts, color in (([(4, 130), (45, 90), (90, 110), (135, 50), (178, 30)], GREY),
                       ([(4, 150), (45, 120), (90, 70), (135, 95), (178, 80)], (0x99, 0x99, 0x99, 255))):
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            c.line(x0, y0, x1, y1, color, 2)
    return c


def thumb_datagrid(c):
    thumb_table(c)
    c.rect(3.6, 6.6, 28.4, 11, (0x99, 0x99, 0x99, 255))


def thumb_tree(c):
    c.frame(5, 5, 10, 10, GREY, 1)
    c.line(6.5, 7.5, 8.5, 7.5, GREY, 1)
    text_bar(c, 12, 7.5, 26)
    c.line(7.5, 11, 7.5, 23.5, GREY, 1)
    for y in (17.5, 23.5):
        c.line(7.5, y, 11, y, GREY, 1)
        text_bar(c, 13, y, 27)


def thumb_columnchartex(c):
    for x, h in ((7, 10), (13, 18), (19, 22), (25, 14)):
        c.rect(x, 27 - h, x + 4, 27, ACCENT)
    c.line(4.5, 4, 4.5, 27.5, GREY, 1)
    c.line(4, 27.5, 29, 27.5, GREY, 1)


def thumb_barchartex(c):
    for y, w in ((6, 12), (12, 20), (18, 22), (24, 15)):
        c.rect(5, y, 5 + w, y + 4, ACCENT)
    c.line(4.5, 3, 4.5, 29.5, GREY, 1)
    c.line(4, 29.5, 29, 29.5, GREY, 1)


def thumb_piechartex(c):
    c.circle(16, 16, 12, ACCENT)
    c.polygon([(16, 16), (16, 4), (28, 16)], LIGHT)
    c.circle(16, 16, 12, GREY, 1)


def thumb_linechartex(c):
    pts = [(5, 24), (11, 15), (17, 19), (23, 9), (28, 12)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        c.line(x0, y0, x1, y1, ACCENT, 1.5)
    c.line(4.5, 4, 4.5, 27.5, GREY, 1)
    c.line(4, 27.5, 29, 27.5, GREY, 1)


THUMBS = {
    "button": thumb_button, "label": thumb_label, "textarea": thumb_textarea, "textinput": thumb_textinput,
    "labeltextinput": thumb_labeltextinput, "radiobutton": thumb_radiobutton,
    "radiobuttongroup": thumb_radiobuttongroup, "shape": thumb_shape, "circle": thumb_circle,
    "image": thumb_image, "svg": thumb_svg, "timer": thumb_timer, "panel": thumb_panel,
    "scrollview": thumb_scrollview, "topfield": thumb_topfield, "bottomfield": thumb_bottomfield,
    "checkbox": thumb_checkbox, "checkboxgroup": thumb_checkboxgroup, "pagecontrolex": thumb_pagecontrolex,
    "hslider": thumb_hslider, "vslider": thumb_vslider, "coverflow": thumb_coverflow, "gif": thumb_gif,
    "bigtitle": thumb_bigtitle, "subtitle": thumb_subtitle, "table": thumb_table,
    "datagrid": thumb_datagrid, "tree": thumb_tree, "columnchartex": thumb_columnchartex,
    "barchartex": thumb_barchartex, "piechartex": thumb_piechartex, "linechartex": thumb_linechartex,
}
DOUBLE = ["button", "label", "textarea", "shape", "circle", "image", "textinput"]


def commons():
    out = {}
    c = Canvas(2, 16)
    c.rect(0, 0, 1, 16, LIGHT)
    c.rect(1, 0, 2, 16, WHITE)
    out["separator"] = c
    c = Canvas(12, 10)
    c.line(1.5, 5.5, 4.5, 8.5, DARK, 1.6)
    c.line(4.5, 8.5, 10.5, 1.5, DARK, 1.6)
    out["CheckMark"] = c
    c = Canvas(6, 6)
    c.circle(3, 3, 3, DARK)
    out["Dot"] = c
    c = Canvas(80, 1)
    c.rect(0, 0, 80, 1, GREY)
    out["HLine_1"] = c
    c = Canvas(1, 80)
    c.rect(0, 0, 1, 80, GREY)
    out["VLine_1"] = c
    return out


def main():
    root = Path(__file__).resolve().parent.parent
    (root / "wireframe" / "commons").mkdir(parents=True, exist_ok=True)
    (root / "thumbs").mkdir(parents=True, exist_ok=True)
    for name, canvas in commons().items():
        (root / "wireframe" / "commons" / f"{name}.png").write_bytes(canvas.png())
    (root / "wireframe" / "coverFlow.png").write_bytes(cover_flow_background().png())
    (root / "wireframe" / "pieChart.png").write_bytes(old_pie_chart().png())
    (root / "wireframe" / "lineChart.png").write_bytes(old_line_chart().png())
    for name, draw in THUMBS.items():
        c = Canvas(32, 32)
        draw(c)
        (root / "thumbs" / f"{name}.png").write_bytes(c.png())
        if name in DOUBLE:
            c = Canvas(64, 64, 2.0)
            draw(c)
            (root / "thumbs" / f"{name}_2x.png").write_bytes(c.png())


if __name__ == "__main__":
    main()
