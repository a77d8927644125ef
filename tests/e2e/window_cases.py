#!/usr/bin/env python3
"""The window of the real tavik under Xvfb: the picture fitted to any size, full screen, the English texts and the
held mouse.

Cases:
  letterbox   the window resized: the picture is the F12 screenshot scaled by the largest whole multiple that fits,
              centred, black bars around it; below the picture's own size, the largest 4:3 rectangle, nearest pixel
  fullscreen  F11 and Alt+Enter: the window covers the screen and shows the picture fitted the same way; again,
              and it is back at its place and size
  english     the switch word english: the pause menu is drawn in English, the rest of the screen as in Russian
  mouse       a click into the window takes the mouse and fires nothing; motion turns the view; the next click
              fires; Esc lets the mouse go; with MouseTurn=0 in the project file the first click fires
  quick_clicks
              ten clicks whose press and release come at once each fire
  small_desktop  on a 1024 by 700 screen the window starts at 640 by 480, the largest whole multiple that fits
              with a title bar, and shows the picture at twice its size
  selfcheck   the picture check itself, against a picture with one wrong pixel: it must notice
Each case plays a small level without objects, so that nothing moves unless the player does.
"""

import os
import sys
import time

import run_tavik
from run_tavik import FRAME_WIDTH, FRAME_HEIGHT, Failure, level_file, log

SCREEN_WIDTH, SCREEN_HEIGHT = 1600, 1200  # the driver's Xvfb screen


def fit(width, height):
    """Where the picture goes in a client area of this size: (x, y, width, height), as the engine fits it."""
    scale = min(width // FRAME_WIDTH, height // FRAME_HEIGHT)
    if scale >= 1:
        w, h = FRAME_WIDTH * scale, FRAME_HEIGHT * scale
    elif width * 3 <= height * 4:
        w, h = width, width * 3 // 4
    else:
        w, h = height * 4 // 3, height
    return (width - w) // 2, (height - h) // 2, w, h


def picture_problem(picture, stride, width, height, shot):
    """None when the client picture is the screenshot fitted into it with black bars, else what is wrong."""
    x0, y0, w, h = fit(width, height)
    columns = [x * FRAME_WIDTH // w for x in range(w)]
    black = bytes(width * 4)
    expected_rows = {}
    for y in range(height):
        row = picture[y * stride: y * stride + width * 4]
        inside = y0 <= y < y0 + h
        if inside:
            source_y = (y - y0) * FRAME_HEIGHT // h
            if source_y not in expected_rows:
                line = bytearray(black)
                for x in range(w):
                    offset = (source_y * FRAME_WIDTH + columns[x]) * 4
                    line[(x0 + x) * 4:(x0 + x) * 4 + 3] = shot[offset:offset + 3]
                expected_rows[source_y] = bytes(line)
            want_row = expected_rows[source_y]
        else:
            want_row = black
        # The fourth byte of each pixel is padding: compare blue, green and red only.
        if row[0::4] == want_row[0::4] and row[1::4] == want_row[1::4] and row[2::4] == want_row[2::4]:
            continue
        for x in range(width):
            got, want = row[x * 4:x * 4 + 3], want_row[x * 4:x * 4 + 3]
            if got != want:
                where = "picture" if inside and x0 <= x < x0 + w else "bar"
                return (f"client pixel ({x}, {y}) of {width}x{height} is {got.hex()}, expected {want.hex()} "
                        f"({where}; picture at {x0},{y0} {w}x{h})")
    return None


class WindowRun(run_tavik.Run):
    def start_still(self, arguments=(), screen="1600x1200"):
        """The game on a level without objects, focused; returns the window."""
        self.write_level("still.dat", level_file())
        self.start_xvfb(screen)
        self.start_tavik(["still.dat"] + list(arguments))
        window = self.wait_for_window()
        self.focus(window)
        return window

    def geometry(self, window):
        info = self.tool("xwininfo", "-id", str(window)).stdout
        fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        return tuple(int(fields[k].strip()) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width",
                                                      "Height"))

    def check_picture(self, window, width, height, what):
        shot = self.take_screenshot(what)
        if shot is None:
            return
        # The frame on screen is the one F12 saved: nothing moves on this level. The window shows it fitted once
        # the engine has taken the new size and presented a frame, which a loaded machine does late: the picture
        # is read until it fits, and the last problem is the failure.
        problem = None
        def fits():
            nonlocal problem
            picture, stride = self.x11.picture(window, width, height)
            problem = picture_problem(picture, stride, width, height, shot)
            return problem is None
        if self.wait_until(fits, f"{what}: the window never showed the screenshot fitted into it"):
            log(f"{what}: the picture fits {width}x{height} at {fit(width, height)}")
        else:
            self.fail(f"{what}: {problem}")

    def resize(self, window, width, height):
        # --sync: the X window has the size; the picture in it is waited for by check_picture.
        self.tool("xdotool", "windowsize", "--sync", str(window), str(width), str(height))

    def case_letterbox(self):
        window = self.start_still()
        self.check_picture(window, 1280, 960, "at the first size")
        for width, height in ((1000, 900), (1400, 700), (700, 1100), (300, 200), (1283, 961)):
            self.resize(window, width, height)
            self.check_picture(window, width, height, f"resized to {width}x{height}")
        self.quit_with_menu()

    def case_fullscreen(self):
        window = self.start_still()
        windowed = self.geometry(window)
        self.expect(windowed[2:] == (1280, 960), f"the window starts at {windowed}")
        for keys in ("F11", "alt+Return"):
            self.press(keys, until=lambda: self.geometry(window) != windowed)
            place = self.geometry(window)
            self.expect(place == (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT),
                        f"after {keys} the window is at {place}, expected the whole screen")
            self.check_picture(window, SCREEN_WIDTH, SCREEN_HEIGHT, f"full screen after {keys}")
            self.press(keys, until=lambda: self.geometry(window) == windowed)
            place = self.geometry(window)
            self.expect(place == windowed, f"after {keys} again the window is at {place}, expected {windowed}")
            self.check_picture(window, 1280, 960, f"back from full screen after {keys}")
        self.quit_with_menu()

    def case_english(self):
        self.start_still()
        self.press_seen("Escape")
        russian = self.take_screenshot("pause menu, Russian")
        self.press_seen("Escape")
        self.quit_with_menu()
        self.restart_still(["english"])
        self.press_seen("Escape")
        english = self.take_screenshot("pause menu, English")
        self.press_seen("Escape")
        self.quit_with_menu()
        if russian is None or english is None:
            return
        line = FRAME_WIDTH * 4
        rows = {y for y in range(FRAME_HEIGHT) if russian[y * line:(y + 1) * line] != english[y * line:(y + 1) * line]}
        # The title and the five items are 9 rows each (8 of glyph, 1 of shadow), from rows 61, 89, 109, 129, 149, 177.
        text_rows = {top + i for top in (61, 89, 109, 129, 149, 177) for i in range(9)}
        self.expect(rows, "the English pause menu looks the same as the Russian one")
        self.expect(rows <= text_rows, f"rows outside the menu's texts differ between the sets: "
                    f"{sorted(rows - text_rows)[:12]}")

    def restart_still(self, words):
        self.start_tavik(["still.dat"] + words)
        window = self.wait_for_window()
        self.focus(window)
        return window

    # A click needs no wait of its own before the screenshot that checks it: the screenshot's F12 comes after
    # it from the same X connection, so the engine has taken the button's events by the frame that sees the key,
    # and that frame is the one saved. A move of the held mouse reaches the game later than that (SDL reads it
    # through the pointer's warps): turn(), when the move must show, waits for the window to turn.
    def click(self, window):
        self.tool("xdotool", "mousemove", "--window", str(window), "640", "480")
        self.tool("xdotool", "mousedown", "1")
        time.sleep(0.15)  # a hand's click
        self.tool("xdotool", "mouseup", "1")

    def turn(self, pixels, shows):
        """Moves the mouse sideways; when it shows (the mouse is held), waits for the window's picture to
        change. A let-go mouse must change nothing: then half a second, about 30 ticks, is what is checked."""
        before = self.window_picture()
        self.tool("xdotool", "mousemove_relative", "--", str(pixels), "0")
        if shows:
            self.wait_until(lambda: self.window_picture() != before,
                            "moving the held mouse did not turn the window's view")
        else:
            time.sleep(0.5)

    def case_mouse(self):
        window = self.start_still()
        start = self.take_screenshot("at the start")
        self.click(window)
        self.expect(self.take_screenshot("after the first click") == start,
                    "the click that takes the mouse changed the picture: it fired")
        self.turn(100, shows=True)
        turned = self.take_screenshot("after moving the mouse")
        self.expect(turned != start, "moving the held mouse did not turn the view")
        self.click(window)
        # The pistol's shot: its ammunition count is one less, whatever else the flash has left.
        self.expect(self.take_screenshot("after the second click") != turned, "the second click did not fire")
        self.press_seen("Escape")
        self.press_seen("Escape")
        before = self.take_screenshot("after Esc twice")
        self.turn(100, shows=False)
        self.expect(self.take_screenshot("after moving the let-go mouse") == before,
                    "the mouse still turned the view after Esc")
        self.quit_with_menu()

        with open(os.path.join(self.work, "project.tavikproj"), "w") as settings:
            settings.write("MouseTurn=0\n")
        window = self.restart_still([])
        start = self.take_screenshot("with MouseTurn=0")
        self.click(window)
        self.expect(self.take_screenshot("after a click with MouseTurn=0") != start,
                    "with MouseTurn=0 the first click did not fire")
        self.quit_with_menu()

    def case_quick_clicks(self):
        """Clicks whose press and release come in one go, as quick as a mouse sends them: each one fires (the
        ammunition count changes the picture), with the button read as events rather than polled."""
        with open(os.path.join(self.work, "project.tavikproj"), "w") as settings:
            settings.write("MouseTurn=0\n")
        window = self.start_still()
        self.tool("xdotool", "mousemove", "--window", str(window), "640", "480")
        before = self.take_screenshot("at the start")
        fired = 0
        for _ in range(10):
            self.tool("xdotool", "click", "1")
            # The clicks' pace: past the pistol's 12 ticks of cooldown, well over twice. The screenshot after
            # needs no wait (see click()).
            time.sleep(0.5)
            after = self.take_screenshot("after a quick click")
            fired += after != before
            before = after
        self.expect(fired == 10, f"{fired} of 10 quick clicks fired")
        self.quit_with_menu()

    def case_small_desktop(self):
        window = self.start_still(screen="1024x700")
        place = self.geometry(window)
        self.expect(place[2:] == (640, 480), f"on a 1024x700 screen the window is {place}, expected 640x480")
        self.expect(place[0] >= 0 and place[1] >= 0 and place[0] + 640 <= 1024 and place[1] + 480 <= 700,
                    f"the window at {place} does not lie on the 1024x700 screen")
        self.check_picture(window, 640, 480, "on the small desktop")
        self.quit_with_menu()

    def case_selfcheck(self):
        shot = bytes((x * 7 + y) & 255 for y in range(FRAME_HEIGHT) for x in range(FRAME_WIDTH) for _ in range(4))
        width, height = 1000, 900
        x0, y0, w, h = fit(width, height)
        rows = []
        for y in range(height):
            row = bytearray(width * 4)
            if y0 <= y < y0 + h:
                for x in range(w):
                    offset = (((y - y0) * FRAME_HEIGHT // h) * FRAME_WIDTH + x * FRAME_WIDTH // w) * 4
                    row[(x0 + x) * 4:(x0 + x) * 4 + 4] = shot[offset:offset + 4]
            rows.append(bytes(row))
        picture = b"".join(rows)
        self.expect(picture_problem(picture, width * 4, width, height, shot) is None, "a right picture was refused")
        wrong = bytearray(picture)
        wrong[(y0 + 5) * width * 4 + (x0 + 7) * 4] ^= 1
        self.expect(picture_problem(bytes(wrong), width * 4, width, height, shot) is not None,
                    "a picture with one wrong pixel passed")
        bar = bytearray(picture)
        bar[3 * width * 4 + 2] = 1
        self.expect(picture_problem(bytes(bar), width * 4, width, height, shot) is not None,
                    "a bar with one lit pixel passed")


if __name__ == "__main__":
    sys.exit(run_tavik.main(WindowRun))
