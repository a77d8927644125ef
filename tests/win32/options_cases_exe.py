#!/usr/bin/env python3
"""The options screen cases of tests/e2e/options_cases.py on the real tavik.exe under wine, with
run_tavik_exe.py's wine runner: F2 through GetAsyncKeyState, the project file written through the Win32 writer.

  options_cases_exe.py --tavik tests/win32/wine-tavik --case CASE
with TAVIK_EXE, TAVIK_WINE_PREFIX and TAVIK_WINDOW_PROBE in the environment, as for run_tavik_exe.py.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import options_cases  # noqa: E402
import run_tavik  # noqa: E402
import run_tavik_exe  # noqa: E402


class WineOptionsRun(run_tavik_exe.WineRun, options_cases.OptionsRun):
    """tavik.exe under wine (WineRun's start, focus and clean-up) through the options cases."""


if __name__ == "__main__":
    sys.exit(run_tavik.main(WineOptionsRun))
