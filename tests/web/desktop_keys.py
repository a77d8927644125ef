#!/usr/bin/env python3
"""The desktop tavik-edit under Xvfb, given the same keys as the editor's page: opens LEVEL (a copy is edited, the
level's textures beside it), presses the keys (xdotool names), saves with Ctrl+S and writes the saved bytes to OUT.
  desktop_keys.py --editor tavik-edit --level LEVEL.dat --out OUT.dat KEY...
Exit status 0 when the editor saved."""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "editor"))
import editor_driver  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--editor", required=True)
    parser.add_argument("--level", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("keys", nargs="+")
    options = parser.parse_args()
    editor = editor_driver.Editor(options.editor)
    try:
        level = os.path.join(editor.folder, "assets", os.path.basename(options.level))
        os.makedirs(os.path.join(editor.folder, "assets", "textures"))
        shutil.copy(options.level, level)
        pack = os.path.join(os.path.dirname(os.path.abspath(options.level)), "textures", "texturepack.bin")
        if os.path.exists(pack):
            shutil.copy(pack, os.path.join(editor.folder, "assets", "textures"))
        editor.start(level)
        editor.keys(*options.keys, "ctrl+s")
        editor.wait_for("tavik-edit: saved " + level)
        shutil.copy(level, options.out)
    except editor_driver.Failure as failure:
        print(failure, file=sys.stderr)
        return 1
    finally:
        editor.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
