#!/usr/bin/env python3
"""The options screen of the real tavik under Xvfb, on the runner of run_tavik.py:

  options      F2 opens the screen over the game (the picture changes, and the game stands still under it); Right
               on the first row raises the mouse speed, a binding row takes the next key pressed, Esc closes it,
               and project.tavikproj then holds the new lines after the player's own, which stay byte for byte
  options_english
               the same screen in English (the switch word english)
  quick_save   F6 saves, walking changes the picture, F9 brings back the very picture of the save

With TAVIK_OPTIONS_SHOTS=FOLDER each case leaves the window's picture there as a PNG (options-russian.png,
options-english.png, options-binding.png), for docs/players.md.
"""

import os
import struct
import sys
import time
import zlib

import run_tavik

PLAYER_LINES = b"# my settings\r\nVolume=70\r\nUnknownKey=yes\r\n"


def write_png(path, width, height, rows):
    """A plain 8-bit RGB PNG from filtered rows (each led by its filter byte 0)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


class OptionsRun(run_tavik.Run):
    def shot(self, name):
        folder = os.environ.get("TAVIK_OPTIONS_SHOTS")
        if not folder:
            return
        info = self.tool("xwininfo", "-id", str(self.window)).stdout
        size = {k.strip(): v.strip() for k, _, v in (line.partition(":") for line in info.splitlines())}
        width, height = int(size["Width"]), int(size["Height"])
        pixels, stride = self.x11.picture(self.window, width, height)
        raw = bytearray()
        for y in range(height):
            row = pixels[y * stride:y * stride + width * 4]
            raw.append(0)
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
            raw += rgb
        write_png(os.path.join(folder, name), width, height, bytes(raw))

    def open_options(self, arguments):
        with open(os.path.join(self.work, "project.tavikproj"), "wb") as settings:
            settings.write(PLAYER_LINES)
        window = self.start_and_check_window(arguments)
        self.window = window
        self.focus(window)
        before = self.window_picture()
        self.press_seen("F2")
        self.expect(self.window_picture() != before, "F2 did not open the options screen")
        time.sleep(0.5)
        still = self.window_picture()
        time.sleep(0.5)
        self.expect(self.window_picture() == still, "the picture moves under the options screen")
        return window

    def close_and_read(self):
        self.press_seen("Escape")
        path = os.path.join(self.work, "project.tavikproj")
        deadline = time.time() + run_tavik.WAIT
        while time.time() < deadline:
            with open(path, "rb") as settings:
                text = settings.read()
            if text != PLAYER_LINES:
                return text
            time.sleep(0.1)
        return PLAYER_LINES

    def case_options(self):
        self.open_options([])
        self.shot("options-russian.png")
        self.press_seen("Right")  # mouse speed 8 -> 9
        for _ in range(9):        # down to the first binding row: forward
            self.press_seen("Down")
        self.press_seen("Return")
        self.shot("options-binding.png")
        self.press_seen("i")      # forward's first key is now I
        text = self.close_and_read()
        self.expect(text.startswith(PLAYER_LINES), f"the player's lines changed: {text[:80]!r}")
        added = text[len(PLAYER_LINES):].decode()
        self.expect("MouseSpeed=9\r\n" in added, f"no MouseSpeed=9 line after the player's: {added!r}")
        self.expect("Bind.Forward=I UP PAD-LS-UP\r\n" in added, f"no Bind.Forward line: {added!r}")
        self.quit_with_menu()

    def case_quick_save(self):
        self.write_level("still.dat", run_tavik.level_file())
        self.start_xvfb()
        self.start_tavik(["still.dat"])
        self.window = self.wait_for_window()
        self.focus(self.window)
        # The game stands still until walked: the picture before F6 is the save's, once the save's note has gone.
        # The note stays a few seconds of the clock, and a loaded machine draws the frame that drops it late:
        # each shot waits for the window to show the picture without it.
        unsaved = self.window_picture()
        self.press_seen("F6")  # the note says the game was saved
        path = os.path.join(self.work, "quicksave.sav")
        self.expect(os.path.exists(path), "F6 wrote no quicksave.sav")
        self.wait_until(lambda: self.window_picture() == unsaved, "the note of the save did not go away")
        saved = self.take_screenshot("after the save")
        self.press_seen("w")
        walked = self.take_screenshot("after walking")
        self.expect(walked != saved, "walking did not change the picture")
        self.press_seen("F9")
        self.wait_until(lambda: self.window_picture() == unsaved,
                        "after F9 the window did not come to show the picture of the save without a note")
        self.expect(self.take_screenshot("after the load") == saved, "F9 did not bring back the picture of the save")
        self.quit_with_menu()

    def case_options_english(self):
        self.open_options(["english"])
        self.shot("options-english.png")
        text = self.close_and_read()
        self.expect(text.startswith(PLAYER_LINES), f"the player's lines changed: {text[:80]!r}")
        self.quit_with_menu()


if __name__ == "__main__":
    sys.exit(run_tavik.main(OptionsRun))
