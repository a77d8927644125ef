#!/usr/bin/env python3
"""The Linux tavik's F12 screenshot of a start, for the web tests to compare the page's first frame with.

    linux_screenshot.py --tavik build-test/tavik --case screenshot   (TAVIK_WEB_SHOT=OUT.bmp, TAVIK_WEB_ARGS='[...]')

Starts tavik under Xvfb from an empty working directory (so without assets/, the built-in level) with the words of
TAVIK_WEB_ARGS, a JSON list, presses F12 once the window is up and writes the screenshot file to TAVIK_WEB_SHOT.
A start that stands still without keys (the built-in level's) shows in that screenshot what its first frame showed.
"""

import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import run_tavik  # noqa: E402


class ScreenshotRun(run_tavik.Run):
    def case_screenshot(self):
        self.start_xvfb()
        self.start_tavik(json.loads(os.environ.get("TAVIK_WEB_ARGS", "[]")))
        window = self.wait_for_window()
        self.focus(window)
        self.press("F12")
        data = self.wait_for_screenshot()
        if data is not None:
            with open(os.environ["TAVIK_WEB_SHOT"], "wb") as out:
                out.write(data)
        self.quit_with_menu()


if __name__ == "__main__":
    sys.exit(run_tavik.main(ScreenshotRun))
