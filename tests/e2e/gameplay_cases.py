#!/usr/bin/env python3
"""Gameplay cases for the real tavik under Xvfb, on the runner of run_tavik.py:

  door    a closed door 32 units straight ahead of the start: E opens it, and the screenshot after shows the
          corridor behind it, ceiling and floor, where the door filled the view
  barrel  a barrel straight ahead of the start: Ctrl fires the pistol, and the screenshot after shows it gone
  locked_door_known_bad
          the door case on a door locked by a plain link, which E cannot open: the checks must fail
"""

import os
import shutil
import struct
import sys
import time

import run_tavik
from run_tavik import CUSTOM_CEILING, CUSTOM_FLOOR, FRAME_WIDTH

START_X, START_Y = 5, 5  # cell; the player stands at (352, 352) looking along +x


def gameplay_level(cells, objects):
    """A version-2 level: walled border, the given (x, y, kind) cells, start (5, 5) at angle 0, the given
    (x, y, sprite, behaviour) objects, no exits, the custom plane colours."""
    header = struct.pack("<4sHHHHHHHIIH", b"TAVK", 2, 32, 32, START_X, START_Y, 0, len(objects), CUSTOM_CEILING,
                         CUSTOM_FLOOR, 0)
    header += bytes(38 - len(header))
    grid = bytearray(1024)
    for i in range(32):
        grid[i] = grid[31 * 32 + i] = grid[i * 32] = grid[i * 32 + 31] = 1
    for x, y, kind in cells:
        grid[y * 32 + x] = kind
    data = header + bytes(grid)
    for x, y, sprite, behaviour in objects:
        data += struct.pack("<iiIiII", x, y, sprite, 0, 0, behaviour)
    return data


def door_level(locked=False):
    """A corridor along row 5: walls on rows 4 and 6 from column 6 to 20, the closed door (kind 5) at (6, 5),
    the corridor's end wall at (21, 5); locked, an invisible plain link far away keeps the door shut."""
    cells = [(x, y, 2) for x in range(6, 21) for y in (4, 6)]
    link = [(1500, 1500, 0, 0xA805 | 6 << 16 | 5 << 24)] if locked else []
    return gameplay_level(cells + [(6, 5, 5), (21, 5, 3)], link)


def barrel_level():
    """An open room with one barrel (sprite slot 11, behaviour 0) 248 units straight ahead of the start."""
    return gameplay_level([], [(600, 352, 11, 0)])


def pixel(shot, x, y):
    b, g, r = shot[(y * FRAME_WIDTH + x) * 4: (y * FRAME_WIDTH + x) * 4 + 3]
    return (r << 16) | (g << 8) | b


def count(shot, rows, columns, colour):
    return sum(1 for y in rows for x in columns if pixel(shot, x, y) == colour)


class GameplayRun(run_tavik.Run):
    def shot(self, what, name):
        """A fresh F12 screenshot; also kept as NAME.bmp for a look with --keep."""
        pixels = self.take_screenshot(what)
        shutil.copyfile(os.path.join(self.work, "screenshot.bmp"), os.path.join(self.work, name + ".bmp"))
        return pixels

    def window_area_is(self, rows, columns, colour):
        """Whether the window shows the frame's pixels of rows and columns all in colour."""
        picture, stride = self.x11.picture(self.window)
        return all(picture[4 * y * stride + 16 * x: 4 * y * stride + 16 * x + 3] ==
                   bytes((colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16)) for y in rows for x in columns)

    def start_level(self, data):
        self.write_level("play.dat", data)
        window = self.start_and_check_window(["play.dat"])
        self.focus(window)

    def case_door(self):
        self.door_case(door_level())

    def case_locked_door_known_bad(self):
        self.door_case(door_level(locked=True))

    def door_case(self, level):
        """Left of the weapon and the crosshair, above and below the middle: the door 32 units ahead fills those
        pixels; through the open doorway the corridor's side walls stand far enough away for the planes to show."""
        self.start_level(level)
        up, down, columns = range(32, 41), range(196, 207), range(96, 131)
        before = self.shot("facing the closed door", "door_before")
        planes = count(before, up, columns, CUSTOM_CEILING) + count(before, down, columns, CUSTOM_FLOOR)
        self.expect(planes == 0, f"before E {planes} pixels show a plane where the closed door should fill the view")
        self.press_seen("e")
        after = self.shot("after E", "door_after")
        ceiling = count(after, up, columns, CUSTOM_CEILING)
        floor = count(after, down, columns, CUSTOM_FLOOR)
        self.expect(ceiling == len(up) * len(columns),
                    f"after E {ceiling} of {len(up) * len(columns)} pixels show the ceiling: the door did not open")
        self.expect(floor == len(down) * len(columns),
                    f"after E {floor} of {len(down) * len(columns)} pixels show the floor: the door did not open")
        self.quit_with_menu()

    def case_barrel(self):
        """Above the crosshair, where the far wall does not reach: the barrel's picture covers part of the
        ceiling there; one pistol shot explodes it and the ceiling shows whole again."""
        self.start_level(barrel_level())
        rows, columns = range(92, 112), range(140, 181)
        area = len(rows) * len(columns)
        before = self.shot("facing the barrel", "barrel_before")
        covered = area - count(before, rows, columns, CUSTOM_CEILING)
        self.expect(covered > 0, "before the shot nothing covers the ceiling where the barrel stands")
        self.press_seen("Control_L")
        # The explosion's message, border and light run out over their ticks, which a loaded machine plays
        # late: wait for the window to show the ceiling whole where the barrel stood (each frame pixel a 4 by 4
        # block there), then check the screenshot; the barrel does not come back.
        self.wait_until(lambda: self.window_area_is(rows, columns, CUSTOM_CEILING),
                        "the ceiling where the barrel stood did not show whole in the window after the shot")
        after = self.shot("after the shot", "barrel_after")
        left = area - count(after, rows, columns, CUSTOM_CEILING)
        self.expect(left == 0, f"after the shot {left} pixels still cover the ceiling where the barrel stood")
        self.quit_with_menu()


if __name__ == "__main__":
    sys.exit(run_tavik.main(GameplayRun))
