#!/usr/bin/env python3
"""F12 in the real tavik under Xvfb when the working folder's screenshot.bmp is a trap, on run_tavik.py's runner:

  screenshot_link  screenshot.bmp is a symbolic link to the player's own file: F12 replaces the link with the
                   picture and leaves the file it pointed to as it was
  screenshot_pipe  screenshot.bmp is a named pipe nobody reads: F12 skips the picture at once, and the game still
                   answers the pause menu's quit
"""

import os
import sys

import run_tavik

PRECIOUS = b"the player's own notes, never a screenshot\n"


class ScreenshotRun(run_tavik.Run):
    def start_in_front(self):
        window = self.start_and_check_window()
        self.focus(window)
        return window

    def case_screenshot_link(self):
        precious = os.path.join(self.work, "precious.txt")
        with open(precious, "wb") as f:
            f.write(PRECIOUS)
        link = os.path.join(self.work, "screenshot.bmp")
        os.symlink("precious.txt", link)
        self.start_in_front()
        self.press("F12", until=lambda: not os.path.islink(link))
        self.wait_until(lambda: not os.path.islink(link), "screenshot.bmp was still the link after F12")
        shot = self.wait_for_screenshot()
        if shot is not None:
            self.check_screenshot(shot, run_tavik.BUILTIN_CEILING, run_tavik.BUILTIN_FLOOR)
        with open(precious, "rb") as f:
            kept = f.read()
        self.expect(kept == PRECIOUS, f"precious.txt, the link's target, was changed: {kept[:40]!r}")
        self.quit_with_menu()

    def case_screenshot_pipe(self):
        pipe = os.path.join(self.work, "screenshot.bmp")
        os.mkfifo(pipe)
        self.start_in_front()
        # Nothing shows that F12 was taken: first a key whose effect shows, so that the engine is known to have
        # the keys when F12 comes, however late a loaded machine gave it the focus.
        self.press_seen("Escape")
        self.press_seen("Escape")
        self.press("F12")
        self.press("F12")
        # A game blocked on the pipe would take neither the menu nor its quit.
        self.quit_with_menu()
        self.expect(os.path.exists(pipe) and not os.path.isfile(pipe), "screenshot.bmp is no longer the pipe")


if __name__ == "__main__":
    sys.exit(run_tavik.main(ScreenshotRun))
