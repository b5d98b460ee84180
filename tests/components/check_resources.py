#!/usr/bin/env python3
"""Reads the two component tables with Python's own JSON reader, independently
of the program: the defaults table (UTF-8 without byte-order mark) must hold 144
entries and the catalogue (UTF-8 with byte-order mark) 132 models, each with a
distinct identifier."""
import json
import sys
from pathlib import Path


def distinct_ids(items, what):
    ids = [item["ID"] for item in items]
    if len(set(ids)) != len(ids):
        raise SystemExit(f"{what}: repeated IDs {sorted({i for i in ids if ids.count(i) > 1})}")
    return ids


def main(folder):
    folder = Path(folder)
    defaults_bytes = (folder / "Com_DefaultDataValue.json").read_bytes()
    if defaults_bytes.startswith(b"\xef\xbb\xbf"):
        raise SystemExit("Com_DefaultDataValue: must not start with a byte-order mark")
    defaults = json.loads(defaults_bytes.decode("utf-8"))
    ids = distinct_ids(defaults, "Com_DefaultDataValue")
    if len(ids) != 144:
        raise SystemExit(f"Com_DefaultDataValue: {len(ids)} entries, expected 144")

    models_bytes = (folder / "comsModel.json").read_bytes()
    if not models_bytes.startswith(b"\xef\xbb\xbf"):
        raise SystemExit("comsModel: must start with a byte-order mark")
    models = json.loads(models_bytes.decode("utf-8-sig"))["comModels"]
    ids = distinct_ids(models, "comsModel")
    if len(ids) != 132:
        raise SystemExit(f"comsModel: {len(ids)} models, expected 132")
    print(f"Com_DefaultDataValue: {len(defaults)} entries; comsModel: {len(models)} models")


if __name__ == "__main__":
    main(sys.argv[1])
