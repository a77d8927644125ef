#!/usr/bin/env python3
"""A quick save made by the Linux tavik-replay loads in tavik-replay.exe under wine: the ticks after the load are
the Linux ticks after the save, byte for byte in the trace (frame numbers aside).

  linux_save.py WINE_RUN PREFIX TAVIK_REPLAY_EXE LINUX_TAVIK_REPLAY SOURCE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile

SAVE_KEYS = "TAB\nW x40\nD x5\nF6\nW x30\nRIGHT x10\n"
LOAD_KEYS = "F9\nW x30\nRIGHT x10\n"
SAVE_TICK = 47


def ticks(trace):
    """The tick lines without their frame numbers; level lines left out (the load returns to the saved level)."""
    return [line.split(" ", 1)[1] for line in trace.splitlines()[1:] if not line.startswith("#")]


def main():
    wine_run, prefix, exe, linux, source = sys.argv[1:6]
    with tempfile.TemporaryDirectory() as work:
        shutil.copyfile(os.path.join(source, "assets", "hall.dat"), os.path.join(work, "hall.dat"))
        for name, text in (("save.keys", SAVE_KEYS), ("load.keys", LOAD_KEYS)):
            with open(os.path.join(work, name), "w") as f:
                f.write(text)
        saved = subprocess.run([linux, "hall.dat", "save.keys"], cwd=work, capture_output=True, text=True)
        if saved.returncode != 0 or not os.path.exists(os.path.join(work, "quicksave.sav")):
            sys.exit(f"the Linux replay ended with {saved.returncode} and no save: {saved.stderr}")
        loaded = subprocess.run([wine_run, os.path.abspath(prefix), exe, "hall.dat", "load.keys"], cwd=work,
                                capture_output=True, text=True)
        if loaded.returncode != 0:
            sys.exit(f"tavik-replay.exe ended with {loaded.returncode}: {loaded.stderr}")
        expected = ticks(saved.stdout)[SAVE_TICK - 1:]
        actual = ticks(loaded.stdout)
        if actual != expected:
            at = next((i for i, (a, b) in enumerate(zip(actual, expected)) if a != b), min(len(actual), len(expected)))
            sys.exit(f"after the load tick {at + 1} differs:\n  Windows {actual[at] if at < len(actual) else '(end)'}\n"
                     f"  Linux   {expected[at] if at < len(expected) else '(end)'}\n{loaded.stderr}")
        print(f"the Linux save loads in tavik-replay.exe: {len(actual)} ticks the same")


if __name__ == "__main__":
    main()
