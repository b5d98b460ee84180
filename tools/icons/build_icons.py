#!/usr/bin/env python3
"""Builds the icon libraries beside the program (libs/icons) from the free icon
sets Debian ships: one ZIP package per library with "index.xml" and one entry
per icon, a TrueType font per icon-font library, and the licence notices.

Usage: build_icons.py <output libs/icons folder> <render tool>
"""
import io
import json
import logging
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
from xml.sax.saxutils import quoteattr, escape

import yaml
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.svgLib.path import SVGPath
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
FORK_AWESOME = "/usr/share/fonts-fork-awesome"
MATERIAL = "/usr/share/fonts-material-design-icons-iconfont"
MDI = "/usr/share/fonts-materialdesignicons-webfont"
MATERIAL_FONT = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
BOOTSTRAP = "/usr/share/bootstrap-icons/svg"
CREDIT_SOURCES = [
    ("Fork Awesome", "fonts-fork-awesome"),
    ("Material Design icons (icon font)", "fonts-material-design-icons-iconfont"),
    ("Material Design Icons (web font)", "fonts-materialdesignicons-webfont"),
    ("Bootstrap Icons", "bootstrap-icons"),
]
UNITS = 1024
# Person glyphs the avatar kinds draw, at the codes they use.
PERSON_GLYPHS = {
    "oviconfontB": {0xE900: "person", 0xE901: "person-fill", 0xE902: "person-circle",
                    0xE903: "person-square", 0xE904: "person-badge"},
    "ovIonicons": {0xF2D8: "person-circle"},
}
# Bootstrap icons split by theme (group) into five libraries: file name,
# index name and the groups each takes; the last one takes the rest.
BOOTSTRAP_LIBS = [
    ("ovFreeIcon", "ovFreeIcon", {"Direction/Arrow", "Shape", "Number", "Letter"}),
    ("ovIcoFont", "ovIcoFont", {"Office", "Business", "File", "Edit"}),
    ("OvIonicons", "ovIonicons", {"People/Body", "Emotion", "Gesture", "Life", "Nature", "Sport"}),
    ("oviconfontB", "oviconfontB", {"Computer/Hardware", "Multi-media", "Network/App", "Logo"}),
    ("ovFontCustom", "ovFontCustom", None),
]


class Groups:
    def __init__(self):
        with open(os.path.join(HERE, "groups.json"), encoding="utf-8") as f:
            data = json.load(f)
        self.default = data["default"]
        self.groups = data["groups"]
        self.words = [(g["name"], set(w.lower() for w in g["words"])) for g in self.groups]

    def of(self, words):
        tokens = set()
        for w in words:
            w = w.lower()
            tokens.add(w)
            tokens.update(t for t in re.split(r"[-_ ]+", w) if t)
        for name, known in self.words:
            if tokens & known:
                return name
        return self.default

    def index_groups(self):
        return "".join('<group name=%s priority="%d" langKey=%s/>' %
                       (quoteattr(g["name"]), g["priority"], quoteattr(g["langKey"])) for g in self.groups)


def keywords(*lists):
    seen = []
    for items in lists:
        for item in items:
            item = item.replace("-", " ").replace("_", " ").replace(",", " ").strip()
            if item and item not in seen:
                seen.append(item)
    return ",".join(seen)


def index_xml(lib_name, groups, items):
    name = " Name=%s" % quoteattr(lib_name) if lib_name else ""
    parts = ['\ufeff<?xml version="1.0" encoding="UTF-8"?><Assets><params OwnerType="CtSystem" SortType="StNone"'
             ' LibType="0" SkinType="0"%s/><groups>%s</groups><items>' % (name, groups.index_groups())]
    for entry, group, keys in items:
        parts.append("<item id=%s><group>%s</group><searchKey><zhCN></zhCN><enUS>%s</enUS><zhSpell></zhSpell>"
                     "</searchKey></item>" % (quoteattr(entry), escape(group), escape(keys)))
    parts.append("</items></Assets>")
    return "".join(parts).encode("utf-8")


def write_package(path, index, entries):
    tmp = path + ".tmp"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("index.xml", index)
        for name, data in entries:
            z.writestr(name, data)
    os.replace(tmp, path)


def glyph_svg(path_data, width, height, view_box):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s">'
            '<path d="%s"/></svg>' % (width, height, view_box, path_data)).encode("ascii")


def font_glyph_svgs(font, codes):
    """The SVG of each code's glyph, y pointing down, in a box of the em."""
    glyph_set = font.getGlyphSet()
    cmap = font.getBestCmap()
    upem = font["head"].unitsPerEm
    ascent = font["hhea"].ascent
    out = {}
    for code in codes:
        name = cmap.get(code)
        if name is None:
            continue
        glyph = glyph_set[name]
        pen = SVGPathPen(glyph_set)
        glyph.draw(TransformPen(pen, (1, 0, 0, -1, 0, ascent)))
        d = pen.getCommands()
        if not d:
            continue
        width = glyph.width or upem
        out[code] = glyph_svg(d, 24, 24, "0 0 %d %d" % (width, upem))
    return out


def renamed_font(source, family, codes, target):
    font = TTFont(source)
    keep = set(codes)
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap = {c: g for c, g in table.cmap.items() if c in keep}
    for record in list(font["name"].names):
        if record.nameID in (1, 4, 16, 21):
            record.string = family
        elif record.nameID == 6:
            record.string = re.sub(r"[^A-Za-z0-9-]", "", family)
        elif record.nameID in (2, 17, 22):
            record.string = "Regular"
    font.save(target)


def from_font(out, groups, lib_name, font_path, entries):
    """entries: [(code, words for group, keywords)] of a font's own codes."""
    font = TTFont(font_path)
    svgs = font_glyph_svgs(font, [c for c, _, _ in entries])
    items, files, used = [], [], []
    for code, words, keys in entries:
        if code not in svgs or code in used:
            continue
        used.append(code)
        entry = "%04X.svg" % code
        items.append((entry, groups.of(words), keys))
        files.append((entry, svgs[code]))
    write_package(os.path.join(out, "svg", lib_name + ".fski2"), index_xml(lib_name, groups, items), files)
    renamed_font(font_path, lib_name, used, os.path.join(out, "svg", "fonts", lib_name + ".ttf"))
    return len(items)


def fork_awesome(out, groups):
    with open(os.path.join(FORK_AWESOME, "icons.yml"), encoding="utf-8") as f:
        icons = yaml.safe_load(f)["icons"]
    entries = []
    for icon in icons:
        aliases = icon.get("aliases", []) or []
        words = [icon["id"]] + aliases + (icon.get("categories") or [])
        entries.append((int(str(icon["unicode"]), 16), words,
                        keywords([icon["id"]], aliases, icon.get("filter") or [])))
    return from_font(out, groups, "ovFontAwesome", os.path.join(FORK_AWESOME, "fonts", "forkawesome-webfont.ttf"),
                     entries)


def css_codes(css_path, prefix):
    text = open(css_path, encoding="utf-8").read()
    found = []
    for name, code in re.findall(r"\.%s([\w-]+):before\s*\{\s*content:\s*\"\\([0-9a-fA-F]+)\"" % re.escape(prefix),
                                 text):
        name = name.lstrip("_")
        found.append((int(code, 16), [name], keywords([name])))
    return found


def from_svg_files(out, groups, file_name, lib_name, icons, extra):
    """icons: [(name, svg path)] get codes from E000; extra: {code: name}."""
    fb = FontBuilder(UNITS, isTTF=True)
    glyph_order, cmap, glyphs, metrics = [".notdef"], {}, {}, {}
    glyphs[".notdef"] = TTGlyphPen(None).glyph()
    metrics[".notdef"] = (UNITS, 0)
    items, files = [], []
    by_name = dict(icons)
    numbered = [(0xE000 + i, name) for i, (name, _) in enumerate(icons)]
    numbered += sorted(extra.items())
    for code, name in numbered:
        svg_path = by_name.get(name) or os.path.join(BOOTSTRAP, name + ".svg")
        source = open(svg_path, "rb").read()
        path = SVGPath.fromstring(source)
        pen = TTGlyphPen(None)
        scale = UNITS / 16.0
        path.draw(TransformPen(Cu2QuPen(pen, 1.0, reverse_direction=True), (scale, 0, 0, -scale, 0, UNITS * 0.875)))
        glyph_name = "uni%04X" % code
        glyph_order.append(glyph_name)
        glyphs[glyph_name] = pen.glyph()
        metrics[glyph_name] = (UNITS, 0)
        cmap[code] = glyph_name
        entry = "%04X.svg" % code
        d = " ".join(re.findall(r'<path[^>]*\sd="([^"]*)"', source.decode("utf-8")))
        items.append((entry, groups.of([name]), keywords([name])))
        files.append((entry, glyph_svg(d, 16, 16, "0 0 16 16")))
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=int(UNITS * 0.875), descent=-int(UNITS * 0.125))
    family = "OvIonicons" if lib_name == "ovIonicons" else lib_name
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=int(UNITS * 0.875), sTypoDescender=-int(UNITS * 0.125), usWinAscent=int(UNITS * 0.875),
                usWinDescent=int(UNITS * 0.125))
    fb.setupPost()
    fb.save(os.path.join(out, "svg", "fonts", family + ".ttf"))
    write_package(os.path.join(out, "svg", file_name + ".fski2"), index_xml(lib_name, groups, items), files)
    return len(items)


def bootstrap_icons():
    return sorted((f[:-4], os.path.join(BOOTSTRAP, f)) for f in os.listdir(BOOTSTRAP) if f.endswith(".svg"))


def bootstrap_libs(out, groups):
    icons = bootstrap_icons()
    counts = {}
    taken = set()
    for file_name, lib_name, wanted in BOOTSTRAP_LIBS:
        mine = [(n, p) for n, p in icons if n not in taken and (wanted is None or groups.of([n]) in wanted)]
        taken.update(n for n, _ in mine)
        counts[file_name] = from_svg_files(out, groups, file_name, lib_name, mine, PERSON_GLYPHS.get(lib_name, {}))
    return counts


def png_libs(out, groups, render_tool, folder):
    """"charge" (343) and "free" (112) from bootstrap icons, rendered at 48 px."""
    icons = bootstrap_icons()
    outline = [i for i in icons if not i[0].endswith("-fill")]
    filled = [i for i in icons if i[0].endswith("-fill")]
    with tempfile.TemporaryDirectory() as tmp:
        for lib, chosen in (("charge", outline[:343]), ("free", filled[:112])):
            jobs = os.path.join(tmp, lib + ".txt")
            with open(jobs, "w", encoding="utf-8") as f:
                for name, path in chosen:
                    f.write("%s\t%s\n" % (path, os.path.join(tmp, name + ".png")))
            subprocess.run([render_tool, jobs, "48", "#666666"], check=True)
            items, files = [], []
            for name, _ in chosen:
                entry = name + ".png"
                items.append((entry, groups.of([name]), keywords([name])))
                files.append((entry, open(os.path.join(tmp, entry), "rb").read()))
            write_package(os.path.join(out, folder, lib + ".fski2"), index_xml("", groups, items), files)


def credits(out):
    lines = ["The icon libraries are built from these free icon sets, as Debian ships them.\n"]
    for title, package in CREDIT_SOURCES:
        lines.append("\n==== %s (Debian package %s) ====\n\n" % (title, package))
        with open("/usr/share/doc/%s/copyright" % package, encoding="utf-8") as f:
            lines.append(f.read())
    with open(os.path.join(out, "CREDITS"), "w", encoding="utf-8") as f:
        f.writelines(lines)


def main():
    # The source fonts' post tables carry padding fontTools remarks on.
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    out, render_tool = sys.argv[1], sys.argv[2]
    work = out + ".building"
    shutil.rmtree(work, ignore_errors=True)
    for sub in ("svg/fonts", "wireframe", "sketch"):
        os.makedirs(os.path.join(work, sub))
    groups = Groups()
    counts = {
        "ovFontAwesome": fork_awesome(work, groups),
        "oviconfontA": from_font(work, groups, "oviconfontA", MATERIAL_FONT,
                                 css_codes(os.path.join(MATERIAL, "css", "material-design-icons.css"),
                                           "material-icons.")),
        "ovIcoMoonFree": from_font(work, groups, "ovIcoMoonFree",
                                   os.path.join(MDI, "fonts", "materialdesignicons-webfont.ttf"),
                                   css_codes(os.path.join(MDI, "css", "materialdesignicons.css"), "mdi-")),
    }
    counts.update(bootstrap_libs(work, groups))
    png_libs(work, groups, render_tool, "wireframe")
    png_libs(work, groups, render_tool, "sketch")
    credits(work)
    shutil.rmtree(out, ignore_errors=True)
    os.replace(work, out)
    print("icon libraries: " + ", ".join("%s %d" % kv for kv in sorted(counts.items())))


if __name__ == "__main__":
    main()
