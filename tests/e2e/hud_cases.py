#!/usr/bin/env python3
"""HUD screens of the real tavik under Xvfb, read from F12 screenshots.

Cases:
  hud        the pause panel's rectangles after Esc, the minimap box gone after M, the debug HUD's dark strip
             after F1
  selfcheck  the region check itself, on a made-up frame: it passes the panel and notices one wrong pixel
"""

import sys

import run_tavik
from run_tavik import FRAME_WIDTH

MINIMAP_FRAME = 0xFFD000
DEBUG_STRIP = 0x101010

# Parts of the pause panel that no text covers: (x0, y0, x1, y1) inclusive, and the colour.
PAUSE_PANEL = (
    ((44, 50, 271, 51), 0x2DA5E0, "the blue band on top"),
    ((44, 52, 44, 193), 0x3C3C3C, "the frame's left side"),
    ((271, 52, 271, 193), 0x3C3C3C, "the frame's right side"),
    ((44, 193, 271, 193), 0x3C3C3C, "the frame's bottom"),
    ((272, 52, 273, 195), 0x0B0B0B, "the shadow on the right"),
    ((46, 194, 273, 195), 0x0B0B0B, "the shadow below"),
    ((45, 53, 270, 60), 0x292929, "the title band above its text"),
    ((45, 77, 270, 83), 0x202020, "the panel between title band and first item"),
    ((52, 84, 53, 101), 0x2DA5E0, "the first item's marker"),
    ((54, 84, 59, 101), 0x353535, "the first item's highlight left of its text"),
    ((60, 84, 263, 88), 0x353535, "the first item's highlight above its text"),
    ((52, 166, 263, 166), 0x3C3C3C, "the separator above the quit item"),
)
MINIMAP_TOP_ROW = (250, 10, 315, 10)
# Rows of the strip that neither its texts nor the weapon in hand cover: above the first help line and below the
# second, left of the pistol.
STRIP_PARTS = ((0, 215, 149, 217), (0, 237, 149, 239))


def colour(shot, x, y):
    b, g, r = shot[(y * FRAME_WIDTH + x) * 4: (y * FRAME_WIDTH + x) * 4 + 3]
    return (r << 16) | (g << 8) | b


def pixels(box):
    x0, y0, x1, y1 = box
    return [(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)]


def region_problem(shot, box, want, what):
    """None when every pixel of the box has the colour, else what is wrong."""
    wrong = [(x, y, colour(shot, x, y)) for x, y in pixels(box) if colour(shot, x, y) != want]
    if not wrong:
        return None
    x, y, value = wrong[0]
    return (f"{what}: {len(wrong)} of {len(pixels(box))} pixels are not 0x{want:06X}, "
            f"first at ({x}, {y}) is 0x{value:06X}")


class HudRun(run_tavik.Run):
    def region_is(self, shot, box, want, what):
        problem = region_problem(shot, box, want, what)
        if problem:
            self.fail(problem)

    def case_hud(self):
        self.start_xvfb()
        self.start_tavik([])
        window = self.wait_for_window()
        self.focus(window)

        shot = self.take_screenshot("at the start")
        self.region_is(shot, MINIMAP_TOP_ROW, MINIMAP_FRAME, "the minimap's frame at the start")
        for part in STRIP_PARTS:
            strip = [xy for xy in pixels(part) if colour(shot, *xy) == DEBUG_STRIP]
            self.expect(not strip, f"the debug strip's colour shows before F1 at {strip[:1]}")

        self.press_seen("Escape")
        shot = self.take_screenshot("with the pause menu open")
        for box, want, what in PAUSE_PANEL:
            self.region_is(shot, box, want, "pause menu, " + what)
        self.press_seen("Escape")

        self.press_seen("m")
        shot = self.take_screenshot("after M")
        left = [xy for xy in pixels(MINIMAP_TOP_ROW) if colour(shot, *xy) == MINIMAP_FRAME]
        self.expect(not left, f"after M {len(left)} pixels of the minimap's frame are still there")

        self.press_seen("F1")
        shot = self.take_screenshot("after F1")
        for part in STRIP_PARTS:
            self.region_is(shot, part, DEBUG_STRIP, "the debug HUD's strip after F1")

        self.quit_with_menu()

    def case_selfcheck(self):
        shot = bytearray(FRAME_WIDTH * run_tavik.FRAME_HEIGHT * 4)
        for box, want, _ in PAUSE_PANEL:
            for x, y in pixels(box):
                shot[(y * FRAME_WIDTH + x) * 4: (y * FRAME_WIDTH + x) * 4 + 3] = bytes(
                    (want & 0xFF, (want >> 8) & 0xFF, want >> 16))
        problems = [region_problem(shot, box, want, what) for box, want, what in PAUSE_PANEL]
        self.expect(not any(problems), f"the region check refused a frame with the panel drawn right: {problems}")
        shot[(166 * FRAME_WIDTH + 200) * 4] ^= 1  # one separator pixel off by one shade of blue
        problems = [problem for box, want, what in PAUSE_PANEL if (problem := region_problem(shot, box, want, what))]
        self.expect(len(problems) == 1 and "(200, 166)" in problems[0],
                    f"the region check should name the one wrong separator pixel, it says {problems}")


if __name__ == "__main__":
    sys.exit(run_tavik.main(HudRun))
