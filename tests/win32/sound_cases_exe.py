#!/usr/bin/env python3
"""The sound cases of tests/e2e/sound_cases.py (each weapon's effect file, and only it, starting with the press
that fires; a level's music looping) on the real tavik.exe under wine, its waveOut stream captured to a file:
wine's ALSA driver plays into ALSA's own file device, set up by an .asoundrc in a home folder of the run's own.

  sound_cases_exe.py --tavik tests/win32/wine-tavik --case CASE
with TAVIK_EXE, TAVIK_WINE_PREFIX and TAVIK_WINDOW_PROBE in the environment, as for run_tavik_exe.py.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import run_tavik  # noqa: E402
import run_tavik_exe  # noqa: E402
import sound_cases  # noqa: E402


class WineSoundRun(sound_cases.SoundRun, run_tavik_exe.WineRun):
    """tavik.exe under wine (WineRun's start, focus and clean-up) through the sound cases."""

    def environment(self):
        env = super().environment()
        home = os.path.join(self.work, "alsa-home")
        os.makedirs(home, exist_ok=True)
        # ALSA's default device writes what it is given, raw, to the file the cases read; the null device under
        # it takes the samples in real time.
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write('pcm.!default {\n  type file\n  slave.pcm "null"\n  file "%s"\n  format "raw"\n}\n' %
                    os.path.join(self.work, "audio.raw"))
        env["HOME"] = home
        return env


if __name__ == "__main__":
    sys.exit(run_tavik.main(WineSoundRun))
