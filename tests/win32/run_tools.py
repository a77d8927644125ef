#!/usr/bin/env python3
"""Runs the Windows tools under wine on files made here: tavik-check.exe must accept a good level with a backslash
in its path and reject a bad one by name (exit 1), tavik-fontsheet.exe must write its BMP sheet, and
tavik-replay.exe, given with the Linux tavik-replay, must play a sample level to the Linux tool's trace (line ends
aside: a Windows text file ends its lines with CR LF) and screenshot.

  run_tools.py WINE_RUN PREFIX TAVIK_CHECK_EXE TAVIK_FONTSHEET_EXE [TAVIK_REPLAY_EXE LINUX_TAVIK_REPLAY]
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import run_tavik as e2e  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import testkit  # noqa: E402


def main():
    wine_run, prefix, check, fontsheet = sys.argv[1:5]
    replay, linux_replay = (sys.argv[5:7] + [None, None])[:2]
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    work = testkit.scratch_folder("tavik_tools")
    failures = []

    def run(*command):
        done = subprocess.run([wine_run, os.path.abspath(prefix)] + list(command), cwd=work, capture_output=True,
                              text=True, timeout=60)
        return done.returncode, done.stdout.replace("\r\n", "\n")

    try:
        os.makedirs(os.path.join(work, "levels"))
        with open(os.path.join(work, "levels", "good.dat"), "wb") as f:
            f.write(e2e.level_file())
        with open(os.path.join(work, "bad.dat"), "wb") as f:
            f.write(e2e.level_file(b"XAVK"))
        code, out = run(check, "levels\\good.dat")
        if code != 0 or out != "levels\\good.dat: ok (version 2, 0 objects, 0 exits, 0 events, 0 texts, 0 lights)\n":
            failures.append(f"tavik-check.exe on a good level: exit {code}, output {out!r}")
        code, out = run(check, "levels\\good.dat", "bad.dat")
        if code != 1 or "bad.dat: rejected: " not in out:
            failures.append(f"tavik-check.exe on a bad level: exit {code}, output {out!r}")
        code, out = run(fontsheet, "sheet.bmp")
        sheet = os.path.join(work, "sheet.bmp")
        header = open(sheet, "rb").read(2) if os.path.exists(sheet) else b""
        if code != 0 or header != b"BM":
            failures.append(f"tavik-fontsheet.exe: exit {code}, output {out!r}, file starts {header!r}")
        if replay and linux_replay:
            shutil.copytree(os.path.join(root, "assets"), os.path.join(work, "assets"))
            keys = os.path.join(root, "tests", "replay", "run_hall.keys")
            done = subprocess.run([linux_replay, "assets/map.dat", keys, "--trace", "linux.trace", "--shot", "30",
                                   "linux.bmp"], cwd=work, capture_output=True, timeout=60)
            code, out = run(replay, "assets\\map.dat", keys, "--trace", "win.trace", "--shot", "30", "win.bmp")
            read = lambda name: open(os.path.join(work, name), "rb").read() if os.path.exists(
                os.path.join(work, name)) else b""
            linux_trace, win_trace = read("linux.trace"), read("win.trace").replace(b"\r\n", b"\n")
            if done.returncode != 0 or code != 0 or not linux_trace or win_trace != linux_trace:
                failures.append(f"tavik-replay.exe: exit {code} (Linux {done.returncode}); the traces "
                                f"{'are equal' if win_trace == linux_trace else 'differ'}")
            if not read("linux.bmp") or read("win.bmp") != read("linux.bmp"):
                failures.append("tavik-replay.exe's screenshot at tick 30 is not the Linux tool's")
    finally:
        testkit.remove_folder(work)
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print("tools: all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
