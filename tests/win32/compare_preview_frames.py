#!/usr/bin/env python3
"""The Windows and the Linux engine must answer the same preview blocks with the same frames, byte for byte: runs
the editor-side client preview_frames of each build against its engine and compares what they wrote.

  compare_preview_frames.py LINUX_CLIENT LINUX_TAVIK WINE_RUN PREFIX WINDOWS_CLIENT TAVIK_EXE [--turn N]
--turn N turns the Windows side's cameras by N (the comparison's own test: it must then fail).
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import testkit  # noqa: E402

FRAME_BYTES = 320 * 240 * 4


def main():
    linux_client, linux_tavik, wine_run, prefix, windows_client, tavik_exe = sys.argv[1:7]
    turn = sys.argv[8] if len(sys.argv) > 8 and sys.argv[7] == "--turn" else None
    work = testkit.scratch_folder("tavik_preview_cmp")
    prefix = os.path.abspath(prefix)
    try:
        linux_out, windows_out = os.path.join(work, "linux.frames"), os.path.join(work, "windows.frames")
        done = subprocess.run([linux_client, "dump", linux_tavik, linux_out], cwd=work, timeout=120)
        if done.returncode != 0:
            print(f"FAIL: the Linux client ended with {done.returncode}")
            return 1
        command = [wine_run, prefix, windows_client, "dump", tavik_exe, windows_out] + (["--turn", turn] if turn else [])
        done = subprocess.run(command, cwd=work, timeout=120)
        if done.returncode != 0:
            print(f"FAIL: the Windows client ended with {done.returncode}")
            return 1
        linux, windows = open(linux_out, "rb").read(), open(windows_out, "rb").read()
        if not linux or len(linux) % FRAME_BYTES != 0 or len(linux) != len(windows):
            print(f"FAIL: {len(linux)} bytes of Linux frames, {len(windows)} of Windows frames")
            return 1
        for frame in range(len(linux) // FRAME_BYTES):
            a = linux[frame * FRAME_BYTES:(frame + 1) * FRAME_BYTES]
            b = windows[frame * FRAME_BYTES:(frame + 1) * FRAME_BYTES]
            if a != b:
                pixel = next(i for i in range(0, FRAME_BYTES, 4) if a[i:i + 4] != b[i:i + 4]) // 4
                print(f"FAIL: frame {frame} differs first at pixel ({pixel % 320}, {pixel // 320})")
                return 1
        print(f"{len(linux) // FRAME_BYTES} preview frames of tavik.exe equal the Linux tavik's")
        return 0
    finally:
        testkit.remove_folder(work)


if __name__ == "__main__":
    sys.exit(main())
