#!/usr/bin/env python3
"""Writes the table fixture through the program's own test and reads what it
wrote with Python's XML reader, independently of the program: the table's
sections stand last and in order, every cell names two integer ranges, every
row a height and its automatic-height flag."""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

RANGE = re.compile(r"^-?\d+,-?\d+$")


def main(tests):
    with tempfile.TemporaryDirectory() as folder:
        written = Path(folder) / "table_written.xml"
        env = dict(os.environ, TAVLO_TABLE_WRITTEN=str(written))
        subprocess.run([tests, "--gtest_filter=TableXml.FixtureReadsAndItsFirstWriteIsWrittenAgainByteForByte"],
                       check=True, stdout=subprocess.DEVNULL, env=env)
        check(written)


def check(written):
    control = ET.parse(written).getroot()
    names = [child.tag for child in control]
    if names[-3:] != ["cells", "rows", "cols"]:
        raise SystemExit(f"sections out of order: {names}")
    cells = control.find("cells").findall("cell")
    if len(cells) != len(list(control.find("cells"))) or not cells:
        raise SystemExit("cells holds something else than cell elements")
    for cell in cells:
        for attr in ("rows", "cols"):
            if not RANGE.match(cell.get(attr, "")):
                raise SystemExit(f"cell {attr}={cell.get(attr)!r} is not two integers")
    rows = control.find("rows").findall("row")
    for row in rows:
        float(row.get("height"))
        if row.find("isAutoRowHeight") is None or row.find("isAutoRowHeight").text not in ("True", "False"):
            raise SystemExit("a row has no isAutoRowHeight")
    for col in control.find("cols").findall("col"):
        float(col.get("width"))
    print(f"{len(cells)} cells, {len(rows)} rows")


if __name__ == "__main__":
    main(*sys.argv[1:])
