#!/usr/bin/env python3
"""Scene cases for the real tavik under Xvfb, on run_tavik's driver.

Cases:
  scene_letterbox  a level whose flag starts its scene on load: an F12 screenshot shows the letterbox bars, the
                   skip hint and a two-line Cyrillic subtitle; after Tab the bars are gone and the planes show
                   again; Esc then 5 ends it with exit code 0
"""

import os
import shutil
import struct
import sys

# Importing the driver must leave no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_tavik  # noqa: E402
from run_tavik import FRAME_WIDTH  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CEILING, FLOOR = 0x102030, 0x405060
SUBTITLE = "ПРИВЕТ, ТАВИК!\nЁЖ И ЩИ"
HINT_BOX = (232, 10, 313, 19)  # "[Tab] Skip" with its shadow: x from, y from, x to, y to (exclusive)
LOWER_BAR_TOP, UPPER_BAR_ROWS = 188, 52

END, WAIT, MOVE, TURN, SUBTITLE_EVENT, HIDE, SOUND, FADE, EXIT = range(9)


def event(time, kind, arg0=0, arg1=0, arg2=0, flags=0):
    return struct.pack("<HBBIII", time, kind, flags, arg0, arg1, arg2)


def text(value):
    data = value.encode("cp1251")
    assert len(data) < 96
    return data + bytes(96 - len(data))


def scene_level():
    """A version-4 level with the scene-on-start flag: start (5, 5) looking along +x at a block at (7, 5); the
    scene loops a hum, shows a two-line subtitle and slowly turns the camera, for far longer than the case runs."""
    events = [event(0, SOUND, 1, flags=1), event(0, SUBTITLE_EVENT, 0), event(0, TURN, 96, 1200),
              event(3000, END)]
    texts = [text(SUBTITLE), text("hum.wav")]
    header = struct.pack("<4sHHHHHHHIIHHHHHH", b"TAVK", 4, 32, 32, 5, 5, 0, 0, CEILING, FLOOR, 0, len(events),
                         len(texts), 1, 0, 0)
    assert len(header) == 38
    grid = bytearray(1024)
    for i in range(32):
        grid[i] = grid[31 * 32 + i] = grid[i * 32] = grid[i * 32 + 31] = 1
    grid[5 * 32 + 7] = 3
    return header + bytes(grid) + b"".join(events) + b"".join(texts)


def colour(pixels, x, y):
    b, g, r = pixels[(y * FRAME_WIDTH + x) * 4: (y * FRAME_WIDTH + x) * 4 + 3]
    return (r << 16) | (g << 8) | b


class SceneRun(run_tavik.Run):
    def case_scene_letterbox(self):
        self.write_level("scene.dat", scene_level())
        os.makedirs(os.path.join(self.work, "assets", "sounds"))
        shutil.copy(os.path.join(ROOT, "assets", "sounds", "hum.wav"), os.path.join(self.work, "assets", "sounds"))
        self.start_xvfb()
        self.start_tavik(["scene.dat"])
        window = self.wait_for_window()
        self.focus(window)

        playing = self.take_screenshot("while the scene plays")
        self.keep_copy("scene_playing.bmp")
        self.check_letterbox(playing)
        self.check_subtitle(playing)

        self.press_seen("Tab")
        self.press_screenshot()
        after = self.wait_for_screenshot()
        self.keep_copy("scene_skipped.bmp")
        if after is not None:
            # The planes' top and bottom rows show again: no bars, and the scene's camera has become the player's.
            self.check_screenshot(after, CEILING, FLOOR)
            # Only left of the HUD's panels, which may have dark pixels of their own.
            bars = sum(1 for y in list(range(0, 6)) + list(range(234, 240)) for x in run_tavik.SAMPLE_COLUMNS
                       if colour(after[54:], x, y) == 0)
            self.expect(bars == 0, f"after Tab {bars} pixels of the bar rows are still black")
        self.quit_with_menu()

    def keep_copy(self, name):
        path = os.path.join(self.work, "screenshot.bmp")
        if os.path.exists(path):
            shutil.copy(path, os.path.join(self.work, name))

    def check_letterbox(self, pixels):
        x0, y0, x1, y1 = HINT_BOX
        rows = list(range(0, UPPER_BAR_ROWS)) + list(range(LOWER_BAR_TOP, 240))
        lit = [(x, y) for y in rows for x in range(FRAME_WIDTH)
               if not (x0 <= x < x1 and y0 <= y < y1) and colour(pixels, x, y) != 0]
        if lit:
            x, y = lit[0]
            self.fail(f"letterbox bars: {len(lit)} pixels are not black, first ({x}, {y}) 0x{colour(pixels, x, y):06X}")
        hint = sum(1 for y in range(y0, y1) for x in range(x0, x1) if colour(pixels, x, y) == 0x808080)
        self.expect(hint > 20, f"the skip hint shows {hint} grey pixels")
        view = sum(1 for y in range(UPPER_BAR_ROWS, 158) for x in range(FRAME_WIDTH) if colour(pixels, x, y) != 0)
        self.expect(view > 10000, f"only {view} pixels of the view between the bars are lit")

    def check_subtitle(self, pixels):
        # Two centred lines, 14 and 7 characters wide, at rows 160 and 170.
        for top, length in ((160, 14), (170, 7)):
            white = [x for y in range(top, top + 8) for x in range(FRAME_WIDTH) if colour(pixels, x, y) == 0xFFFFFF]
            if not self.expect(white, f"no subtitle line at row {top}"):
                continue
            left, right = min(white), max(white)
            self.expect(left >= 160 - 4 * length and right < 160 + 4 * length,
                        f"subtitle line at row {top} spans {left}..{right}, expected inside "
                        f"{160 - 4 * length}..{160 + 4 * length - 1}")


if __name__ == "__main__":
    sys.exit(run_tavik.main(SceneRun))
