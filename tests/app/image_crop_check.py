"""A picture cropped in the real window, driven from outside on a private X server.

Usage: image_crop_check.py PROGRAM [SCREENSHOT_FOLDER]

A new project is saved as C0.tvlp; its page then gets one 200 x 100 image
showing a 400 x 200 picture and is written as C1.tvlp. The program opens it,
a right click on the image opens the component menu, the keyboard picks
"Crop image" and Return crops to the rectangle the tool starts with (100 x 100
at the picture's corner, limited to it); Ctrl+S saves. The saved image then
lies one pixel in, 100 x 98, and shows a new picture of 200 x 196 pixels that
the project holds; the pointer passed over the project tree before the save,
so the project also holds a 160 x 160 thumbnail of the page. After the run the
page image cache's index reads version "1.5".
"""

import hashlib
import struct
import sys
import xml.etree.ElementTree as ET
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import xvfb_harness as xh  # noqa: E402

IMAGE_FOLDER = "0EDCD3EB-42DB-412B-9411-E5DD751EB4BA"
THUMB_FOLDER = "9A5BF20F-8912-4F74-9E2A-3A99ECE6F33E"
# Over the image, in a window of the program's own start size.
OVER_IMAGE = (520, 240)
# Over the project tree.
OVER_TREE = (140, 150)
# "Crop image" among the enabled items of the component menu of an image.
CROP_ITEM_DOWNS = 14


def picture_bytes(width=400, height=200):
    """A PNG whose pixels tell where they lie."""
    rows = b"".join(b"\x00" + b"".join(bytes((x // 2, y % 256, 90)) for x in range(width)) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


def png_size(data):
    xh.expect(data[:8] == b"\x89PNG\r\n\x1a\n", "the saved picture is no PNG")
    return struct.unpack(">II", data[16:24])


def with_image(source, target, png):
    """Copies the project, putting the picture into it and one image on its page."""
    xh.expect(not any(n.startswith(THUMB_FOLDER) for n in xh.read_project(source)),
              "the blank project holds a thumbnail already")
    key = hashlib.md5(png).hexdigest().upper() + ".png"

    def with_key(index):
        xh.expect("<images />" in index, f"the index holds pictures already: {index}")
        return index.replace("<images />", f'<images><image key="{key}" /></images>')

    image = (f'<control controlID="I1" controlTypeID="Image" x="100" y="80" w="200" h="100" zOrder="0">'
             f'<URL>{key}</URL></control>')
    xh.add_page_controls(source, target, image, {f"{IMAGE_FOLDER}/{key}": png}, with_key)
    return key


def body(args):
    xh.expect(len(args) in (1, 2), __doc__)
    program_path = Path(args[0])
    shots = Path(args[1]) if len(args) == 2 else None
    with xh.Session() as session:
        c0, c1 = (session.root / name for name in ("C0.tvlp", "C1.tvlp"))
        session.save_blank_project(program_path, c0)
        old_key = with_image(c0, c1, picture_bytes())

        program = session.start(program_path, [c1])
        window = program.find_window("^C1$")
        page_shown = xh.settled_screenshot(window)
        program.click(window, *OVER_IMAGE, button=3)
        menu_open = xh.wait_screen_change(window, page_shown, what="the component menu")
        program.send_keys(window, *(["Down"] * CROP_ITEM_DOWNS), "Return")
        layer = xh.wait_screen_change(window, menu_open, what="the crop layer")
        if shots is not None:
            shots.mkdir(parents=True, exist_ok=True)
            layer.save(shots / "image_crop_layer.png")
        saved_once = c1.read_bytes()
        program.send_keys(window, "Return")
        xh.wait_screen_change(window, layer, what="the crop to end")
        # The pointer into the project tree makes the changed page's thumbnail.
        xh._xdotool("mousemove", "--window", str(window), "--sync", *map(str, OVER_TREE))
        program.send_keys(window, "ctrl+s")
        xh.wait_until(lambda: c1.read_bytes() != saved_once, what="the save of C1.tvlp")
        program.close_window(window)
        xh.expect(program.wait_exit() == 0, "closing C1.tvlp did not end with 0")

        entries = xh.read_project(c1)
        page = ET.fromstring(entries[xh.page_entry(entries)].decode("utf-8-sig"))
        images = [c for c in page.iter("control") if c.get("controlTypeID") == "Image"]
        xh.expect(len(images) == 1, f"the page holds {len(images)} images")
        image = images[0]
        frame = tuple(image.get(k) for k in ("x", "y", "w", "h"))
        xh.expect(frame == ("101", "81", "100", "98"), f"the cropped image lies at {frame}")
        key = image.findtext("URL")
        xh.expect(key and key != old_key, f"the image still shows {key}")
        stored = entries.get(f"{IMAGE_FOLDER}/{key}")
        xh.expect(stored is not None, f"the project does not hold the picture {key}")
        xh.expect(png_size(stored) == (200, 196), f"the cut picture is {png_size(stored)}")
        thumb = entries.get(f"{THUMB_FOLDER}/{page.get('ID')}.png")
        xh.expect(thumb is not None, "the project holds no thumbnail of the page")
        xh.expect(png_size(thumb) == (160, 160), f"the thumbnail is {png_size(thumb)}")
        # The page image cache wrote its index at the end.
        index = session.XDG_DATA_HOME / "Tavlo2" / "cache" / "Image" / "Index.xml"
        xh.expect(index.is_file(), f"the page image cache left no {index}")
        version = ET.fromstring(index.read_bytes()).get("version")
        xh.expect(version == "1.5", f"the cache index reads version {version}")


if __name__ == "__main__":
    xh.main(body)
