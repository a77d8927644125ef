#!/usr/bin/env python3
"""Packs the game's sounds for the page, which fetches them after the first frame: one data file with every file's
bytes one after the other, and an index of their paths in the page's file system, offsets and sizes:
    pack_sounds.py ASSETS_FOLDER OUT.data OUT.json"""
import json
import os
import sys


def main():
    assets, data_path, index_path = sys.argv[1:]
    sounds = os.path.join(assets, "sounds")
    entries = []
    blob = bytearray()
    for parent, folders, names in os.walk(sounds):
        folders.sort()
        for name in sorted(names):
            path = os.path.join(parent, name)
            with open(path, "rb") as file:
                data = file.read()
            entries.append({"path": "/assets/" + os.path.relpath(path, assets).replace(os.sep, "/"),
                            "offset": len(blob), "size": len(data)})
            blob += data
    for path, content, mode in ((data_path, bytes(blob), "wb"), (index_path, json.dumps(entries, indent=0), "w")):
        temporary = path + ".part"
        with open(temporary, mode) as file:
            file.write(content)
        os.replace(temporary, path)


if __name__ == "__main__":
    main()
