#!/usr/bin/env python3
"""Runs the real tavik under Xvfb from an empty working directory and drives it with real key presses.

Cases:
  close         the window (size, position, title, class) and a window-manager close request: exit code 0
  builtin       F12 screenshot of the built-in level (file, header, plane colours, window picture), Esc then 5: exit 0
  custom_level  the same with a version-2 level file named on the command line and its own plane colours
  broken_level  a level file with a wrong magic: the built-in level's colours
  keys          F12 screenshots around held keys: holding W or Right changes the picture, holding Q (no
                command) leaves it as it was
Every wait is bounded; everything started is killed and the working directory removed, pass or fail.
"""

import argparse
import hashlib
import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

TITLE = "TAVIK ENGINE 3D - Retro Raycaster [Pure x86 Assembly]"
WINDOW_CLASS = "TavikEngine3DWndClass"
CLIENT_WIDTH, CLIENT_HEIGHT = 1280, 960
WINDOW_X, WINDOW_Y = 100, 50
FRAME_WIDTH, FRAME_HEIGHT = 320, 240
SCREENSHOT_SIZE = 307254
SCREENSHOT_HEADER = struct.pack("<2sIHHIIiiHHIIiiII", b"BM", SCREENSHOT_SIZE, 0, 0, 54, 40, 320, -240, 1, 32, 0,
                                307200, 0, 0, 0, 0)
BUILTIN_CEILING, BUILTIN_FLOOR = 0x383838, 0x222222
CUSTOM_CEILING, CUSTOM_FLOOR = 0x102030, 0x405060
# Plane rows that nothing of the HUD covers without the debug HUD: the top and bottom six rows, left of the weapon.
CEILING_ROWS = range(0, 6)
FLOOR_ROWS = range(234, 240)
SAMPLE_COLUMNS = range(0, 120)
KEY_HOLD = 0.12  # seconds: long enough for the polled key state to be seen by a frame or two
HELD_KEY_TIME = 0.5  # seconds a movement key is held: about 30 ticks, a quarter turn at the turning speed


class Failure(Exception):
    """A check that ends the case: nothing after it can be meaningful."""


def log(message):
    print(message, flush=True)


def level_file(magic=b"TAVK", ceiling=CUSTOM_CEILING, floor=CUSTOM_FLOOR):
    """A version-2 level: 38-byte header, 32x32 grid with a wall border and a stone block at (7, 5), start (5, 5)
    looking along +x at that block, no objects or exits."""
    header = struct.pack("<4sHHHHHHHIIH", magic, 2, 32, 32, 5, 5, 0, 0, ceiling, floor, 0)
    header += bytes(38 - len(header))
    grid = bytearray(1024)
    for i in range(32):
        grid[i] = grid[31 * 32 + i] = grid[i * 32] = grid[i * 32 + 31] = 1
    grid[5 * 32 + 7] = 3
    data = header + bytes(grid)
    assert len(data) == 1062
    return data


class X11:
    """The few Xlib calls the driver needs, through ctypes: reading the window's picture, asking it to close."""

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Image(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                    ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]

    def __init__(self, display):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib = self.lib
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        lib.XInternAtom.restype = ctypes.c_ulong
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        lib.XFlush.argtypes = [ctypes.c_void_p]
        lib.XGetImage.restype = ctypes.POINTER(X11.Image)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.display = lib.XOpenDisplay(display.encode())
        if not self.display:
            raise Failure(f"cannot open display {display} with Xlib")

    def close(self):
        self.lib.XCloseDisplay(self.display)

    def request_close(self, window):
        """What a window manager sends when the user clicks the close box: WM_PROTOCOLS / WM_DELETE_WINDOW."""
        event = (ctypes.c_long * 24)()
        message = X11.ClientMessage.from_buffer(event)
        message.type = 33  # ClientMessage
        message.window = window
        message.message_type = self.lib.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        message.format = 32
        message.data[0] = self.lib.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        message.data[1] = 0  # CurrentTime
        self.lib.XSendEvent(self.display, window, 0, 0, ctypes.addressof(event))
        self.lib.XFlush(self.display)

    def picture(self, window):
        """The window's 1280x960 client area as (bytes, bytes_per_line), each pixel blue, green, red, pad."""
        image = self.lib.XGetImage(self.display, window, 0, 0, CLIENT_WIDTH, CLIENT_HEIGHT, 0xFFFFFFFF, 2)
        if not image:
            raise Failure("XGetImage of the window failed")
        try:
            info = image.contents
            if info.bits_per_pixel != 32 or info.byte_order != 0:
                raise Failure(f"unexpected X image layout: {info.bits_per_pixel} bits, byte order {info.byte_order}")
            return ctypes.string_at(info.data, info.bytes_per_line * info.height), info.bytes_per_line
        finally:
            self.lib.XDestroyImage(image)


class Run:
    def __init__(self, args):
        self.args = args
        self.failures = []
        self.work = tempfile.mkdtemp(prefix="tavik_e2e_")
        self.xvfb = None
        self.tavik = None
        self.display = None
        self.x11 = None
        self.log_path = os.path.join(self.work, "tavik.log")

    # ---- processes -------------------------------------------------------------------------------------------

    def start_xvfb(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(left, 0))
            if not ready:
                os.close(read_end)
                raise Failure("Xvfb did not report a display within 10 s")
            chunk = os.read(read_end, 16)
            if not chunk:
                os.close(read_end)
                raise Failure(f"Xvfb ended before reporting a display (exit code {self.xvfb.poll()})")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        log(f"Xvfb on display {self.display}")
        self.x11 = X11(self.display)

    def environment(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env["SDL_VIDEODRIVER"] = "x11"
        env["SDL_AUDIODRIVER"] = "dummy"
        env.pop("SDL_VIDEO_X11_WMCLASS", None)
        return env

    def start_tavik(self, arguments):
        log(f"starting {self.args.tavik} {' '.join(arguments)} in {self.work}")
        with open(self.log_path, "wb") as output:
            self.tavik = subprocess.Popen([self.args.tavik] + arguments, cwd=self.work, env=self.environment(),
                                          stdout=output, stderr=subprocess.STDOUT)

    def tool(self, *command, timeout=5):
        try:
            done = subprocess.run(list(command), env=self.environment(), capture_output=True, text=True,
                                  timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(command)} did not finish within {timeout} s")
        return done

    def cleanup(self):
        # Xlib ends the whole driver when its server goes away under an open connection: close it first.
        if self.x11 is not None:
            self.x11.close()
            self.x11 = None
        for process in (self.tavik, self.xvfb):
            if process is not None and process.poll() is None:
                process.kill()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    pass
        if not self.args.keep:
            shutil.rmtree(self.work, ignore_errors=True)

    def tavik_output(self):
        try:
            with open(self.log_path, "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    # ---- checks ----------------------------------------------------------------------------------------------

    def fail(self, message):
        log("FAIL: " + message)
        self.failures.append(message)

    def expect(self, condition, message):
        if not condition:
            self.fail(message)
        return condition

    def wait_for_window(self):
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            if self.tavik.poll() is not None:
                raise Failure(f"tavik ended (exit code {self.tavik.returncode}) before its window appeared")
            found = self.tool("xdotool", "search", "--name", "^TAVIK ENGINE 3D")
            ids = found.stdout.split()
            if ids:
                log(f"window {ids[-1]}")
                return int(ids[-1])
            time.sleep(0.1)
        raise Failure("no window titled 'TAVIK ENGINE 3D ...' appeared within 15 s")

    def check_window(self, window):
        info = self.tool("xwininfo", "-id", str(window)).stdout
        fields = {}
        for line in info.splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                fields[key.strip()] = value.strip()
        size = (fields.get("Width"), fields.get("Height"))
        self.expect(size == (str(CLIENT_WIDTH), str(CLIENT_HEIGHT)),
                    f"client area is {size[0]}x{size[1]}, expected {CLIENT_WIDTH}x{CLIENT_HEIGHT}")
        place = (fields.get("Absolute upper-left X"), fields.get("Absolute upper-left Y"))
        self.expect(place == (str(WINDOW_X), str(WINDOW_Y)),
                    f"window at {place[0]},{place[1]}, expected {WINDOW_X},{WINDOW_Y}")
        name = self.tool("xdotool", "getwindowname", str(window)).stdout.rstrip("\n")
        self.expect(name == TITLE, f"window title is {name!r}, expected {TITLE!r}")
        wm_class = self.tool("xprop", "-id", str(window), "WM_CLASS").stdout
        self.expect(f'"{WINDOW_CLASS}"' in wm_class, f"WM_CLASS is {wm_class.strip()!r}, expected {WINDOW_CLASS}")

    def focus(self, window):
        # Xvfb has no window manager: give the window the input focus directly and let a few frames see it.
        done = self.tool("xdotool", "windowfocus", "--sync", str(window))
        if done.returncode != 0:
            raise Failure(f"xdotool windowfocus failed: {done.stderr.strip()}")
        time.sleep(0.4)

    def press(self, key):
        self.tool("xdotool", "keydown", key)
        time.sleep(KEY_HOLD)
        self.tool("xdotool", "keyup", key)
        time.sleep(0.3)

    def hold(self, key, seconds):
        self.tool("xdotool", "keydown", key)
        time.sleep(seconds)
        self.tool("xdotool", "keyup", key)
        time.sleep(0.3)

    def take_screenshot(self, what):
        """A fresh F12 screenshot's pixel bytes (blue, green, red, 0 per pixel, top row first), or None."""
        path = os.path.join(self.work, "screenshot.bmp")
        if os.path.exists(path):
            os.remove(path)
        self.press("F12")
        data = self.wait_for_screenshot()
        if data is None:
            raise Failure(f"no screenshot {what}")
        pixels = data[54:]
        log(f"screenshot {what}: sha1 {hashlib.sha1(pixels).hexdigest()}")
        return pixels

    def wait_for_screenshot(self):
        path = os.path.join(self.work, "screenshot.bmp")
        deadline = time.monotonic() + 8
        last = -1
        while time.monotonic() < deadline:
            size = os.path.getsize(path) if os.path.exists(path) else -1
            if size == SCREENSHOT_SIZE and size == last:
                with open(path, "rb") as f:
                    return f.read()
            last = size
            time.sleep(0.2)
        if last < 0:
            self.fail("screenshot.bmp did not appear within 8 s of pressing F12")
        else:
            self.fail(f"screenshot.bmp is {last} bytes, expected {SCREENSHOT_SIZE}")
        return None

    def check_screenshot(self, data, ceiling, floor):
        if not self.expect(data[:54] == SCREENSHOT_HEADER,
                           f"screenshot header is {data[:54].hex()}, expected {SCREENSHOT_HEADER.hex()}"):
            return
        def pixel(x, y):
            b, g, r, zero = data[54 + (y * FRAME_WIDTH + x) * 4: 58 + (y * FRAME_WIDTH + x) * 4]
            return (r << 16) | (g << 8) | b, zero
        for rows, colour, what in ((CEILING_ROWS, ceiling, "ceiling"), (FLOOR_ROWS, floor, "floor")):
            wrong = [(x, y, value) for y in rows for x in SAMPLE_COLUMNS for value, zero in [pixel(x, y)]
                     if value != colour or zero != 0]
            if wrong:
                x, y, value = wrong[0]
                self.fail(f"screenshot {what} rows: {len(wrong)} pixels are not 0x{colour:06X}, "
                          f"first at ({x}, {y}) is 0x{value:06X}")

    def check_custom_start(self, data, ceiling, floor):
        """From the custom level's start (352, 352) at angle 0 the block at (7, 5) is 96 units ahead: column 140
        (clear of the weapon in hand) shows it on rows 41..199 (15296 * 256 / 24576 = 159 rows), with the planes
        above and below."""
        def colour(y):
            b, g, r = data[54 + (y * FRAME_WIDTH + 140) * 4: 57 + (y * FRAME_WIDTH + 140) * 4]
            return (r << 16) | (g << 8) | b
        self.expect(colour(40) == ceiling, f"column 140 row 40 is 0x{colour(40):06X}, expected the ceiling: "
                    "the player did not start at the level's own start cell")
        self.expect(colour(200) == floor, f"column 140 row 200 is 0x{colour(200):06X}, expected the floor")
        wall = [y for y in range(41, 200) if colour(y) in (ceiling, floor)]
        self.expect(not wall, f"column 140 rows 41..199 should show the block; row {wall[0] if wall else 0} "
                    "shows a plane colour")

    def check_window_picture(self, window, ceiling, floor):
        """The window shows a frame scaled by four with nearest-neighbour sampling, plane colours included."""
        picture, stride = self.x11.picture(window)
        def row(y):
            return picture[y * stride: y * stride + CLIENT_WIDTH * 4]
        for y in range(CLIENT_HEIGHT):
            line = row(y)
            if y % 4 and line != row(y - y % 4):
                self.fail(f"window row {y} differs from row {y - y % 4}: the frame is not scaled by whole pixels")
                return
            for x in range(0, CLIENT_WIDTH * 4, 16):
                block = line[x: x + 16]
                if block[4:16] != block[0:4] * 3:
                    self.fail(f"window pixels {x // 4}..{x // 4 + 3} of row {y} differ: not a 4x4 block")
                    return
        def colour_at(x, y):
            b, g, r = picture[y * stride + x * 4: y * stride + x * 4 + 3]
            return (r << 16) | (g << 8) | b
        for rows, colour, what in ((CEILING_ROWS, ceiling, "ceiling"), (FLOOR_ROWS, floor, "floor")):
            for y in rows:
                for x in SAMPLE_COLUMNS:
                    value = colour_at(4 * x, 4 * y)
                    if value != colour:
                        self.fail(f"window {what}: frame pixel ({x}, {y}) shows 0x{value:06X}, expected 0x{colour:06X}")
                        return

    def wait_for_exit(self, what, seconds=5):
        try:
            code = self.tavik.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.fail(f"tavik was still running {seconds} s after {what}")
            return
        self.expect(code == 0, f"tavik ended with exit code {code} after {what}, expected 0")

    # ---- cases -----------------------------------------------------------------------------------------------

    def run(self):
        case = self.args.case
        arguments = []
        ceiling, floor = BUILTIN_CEILING, BUILTIN_FLOOR
        if case in ("custom_level", "broken_level"):
            os.makedirs(os.path.join(self.work, "assets"))
            magic = b"TAVK" if case == "custom_level" else b"XAVK"
            with open(os.path.join(self.work, "assets", "custom.dat"), "wb") as f:
                f.write(level_file(magic))
            # A relative name is looked up under assets\.
            arguments = ["custom.dat"]
            if case == "custom_level":
                ceiling, floor = CUSTOM_CEILING, CUSTOM_FLOOR
        self.start_xvfb()
        self.start_tavik(arguments)
        window = self.wait_for_window()
        self.check_window(window)
        if case == "close":
            self.x11.request_close(window)
            self.wait_for_exit("the window was asked to close")
            return
        self.focus(window)
        if case == "keys":
            self.check_held_keys()
            self.press("Escape")
            self.press("5")
            self.wait_for_exit("Esc then 5 (the pause menu's quit)")
            return
        self.press("F12")
        shot = self.wait_for_screenshot()
        if shot is not None:
            self.check_screenshot(shot, ceiling, floor)
            self.check_window_picture(window, ceiling, floor)
            if case == "custom_level":
                self.check_custom_start(shot, ceiling, floor)
        self.press("Escape")
        self.press("5")
        self.wait_for_exit("Esc then 5 (the pause menu's quit)")

    def check_held_keys(self):
        """Each key is held in turn; the picture must change after a key that moves or turns, and only then."""
        steps = (("w", "W walks ahead", True), ("Right", "Right turns", True), ("q", "Q, which no command uses,", False))
        before = self.take_screenshot("at the start")
        for key, what, changes in steps:
            self.hold(key, HELD_KEY_TIME)
            after = self.take_screenshot(f"after holding {key}")
            changed = sum(1 for y in range(FRAME_HEIGHT)
                          if after[y * FRAME_WIDTH * 4: (y + 1) * FRAME_WIDTH * 4]
                          != before[y * FRAME_WIDTH * 4: (y + 1) * FRAME_WIDTH * 4])
            if changes:
                self.expect(changed > 0, f"{what}: holding it for {HELD_KEY_TIME} s left the picture as it was")
            else:
                self.expect(changed == 0, f"{what}: holding it changed {changed} rows of the picture")
            before = after

def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tavik", required=True, help="the engine executable")
    parser.add_argument("--case", required=True, choices=["close", "builtin", "custom_level", "broken_level", "keys"])
    parser.add_argument("--keep", action="store_true", help="keep the working directory for a look afterwards")
    args = parser.parse_args()
    args.tavik = os.path.abspath(args.tavik)
    for tool in ("Xvfb", "xdotool", "xwininfo", "xprop"):
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is not installed (scripts/setup installs it)")
            return 1
    run = Run(args)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        run.run()
    except Failure as failure:
        run.fail(str(failure))
    finally:
        output = run.tavik_output()
        run.cleanup()
    if run.failures:
        print(f"\n{len(run.failures)} check(s) failed in case {args.case}:")
        for failure in run.failures:
            print("  - " + failure)
        if output:
            print("tavik's output:\n" + output)
        return 1
    print(f"case {args.case}: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
