#!/usr/bin/env python3
"""Runs the real tavik under Xvfb from an empty working directory and drives it with real key presses.

Cases:
  close         the window (size, position, title, class) and a window-manager close request: exit code 0
  builtin       F12 screenshot of the built-in level (file, header, plane colours, window picture), Esc then 5: exit 0
  custom_level  the same with a version-2 level file named on the command line and its own plane colours
  broken_level  a level file with a wrong magic: the built-in level's colours and one line on standard error
  no_display    no DISPLAY and no SDL_VIDEODRIVER: one line on standard error, exit code 1
  help          --help and --version: standard output, exit code 0
  keys          F12 screenshots around held keys: holding W or Right changes the picture, holding Q (no
                command) leaves it as it was
Every wait is bounded; everything started is killed and the working directory removed, pass or fail (also on
SIGTERM, SIGINT or SIGHUP; the children die with the driver even when it is killed outright).

Adding cases from another file: import this module, subclass Run and add methods named case_<name>; each gets
the runner with Xvfb not yet started. Then hand the class to main(), which builds --case from those methods:

    import sys, run_tavik
    class DoorRun(run_tavik.Run):
        def case_door(self):
            self.start_xvfb()
            self.start_tavik(["door.dat"])      # files go into self.work first
            window = self.wait_for_window()
            self.focus(window)
            self.hold("w", 0.5)
            shot = self.take_screenshot("at the door")   # pixel bytes; self.fail()/self.expect() record failures
            self.quit_with_menu()
    if __name__ == "__main__":
        sys.exit(run_tavik.main(DoorRun))

and register it in CMake like tests/e2e/tests.cmake does (the file's folder is on sys.path when run as a script).
"""

import argparse
import hashlib
import ctypes
import ctypes.util
import os
import shutil
import signal
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import testkit  # noqa: E402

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
KEY_GAP = 0.3  # seconds between a key's release and the next press: a hand's pace, so the engine sees it up
# Seconds a wait for the program's answer may take (a window, a picture, a file, an exit). A loaded machine
# draws late and runs the game slower than real time (a stalled frame costs its time), so these are generous:
# every wait ends as soon as its condition holds.
WAIT = 20
PRESS_WAIT = WAIT  # seconds a key may stay down while its effect is awaited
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

    # Xlib's default error handler ends the whole driver on a BadWindow or BadMatch (a window that went away while
    # being read); ours records the error and the call that caused it reports a failure instead.
    ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
    errors = []

    @staticmethod
    def _on_error(display, event):
        # XErrorEvent: type, display, resourceid, serial, error_code (unsigned char), ...
        code = ctypes.cast(event, ctypes.POINTER(ctypes.c_ubyte))[ctypes.sizeof(ctypes.c_void_p) * 2 +
                                                                   ctypes.sizeof(ctypes.c_ulong) * 2]
        X11.errors.append(int(code))
        return 0

    _handler = None

    def __init__(self, display):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib = self.lib
        lib.XSetErrorHandler.restype = ctypes.c_void_p
        lib.XSetErrorHandler.argtypes = [X11.ERROR_HANDLER]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        if X11._handler is None:
            X11._handler = X11.ERROR_HANDLER(X11._on_error)
        lib.XSetErrorHandler(X11._handler)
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
        del X11.errors[:]
        self.lib.XSendEvent(self.display, window, 0, 0, ctypes.addressof(event))
        self.lib.XSync(self.display, 0)
        if X11.errors:
            raise Failure(f"sending the close request to window {window} failed with X error {X11.errors[0]}")

    def picture(self, window, width=CLIENT_WIDTH, height=CLIENT_HEIGHT, x=0, y=0):
        """The window's client area (1280x960 unless told, from its corner unless told) as (bytes, bytes_per_line),
        each pixel blue, green, red, pad."""
        del X11.errors[:]
        image = self.lib.XGetImage(self.display, window, x, y, width, height, 0xFFFFFFFF, 2)
        if not image:
            raise Failure(f"XGetImage of window {window} failed (X errors {X11.errors})")
        try:
            info = image.contents
            if info.bits_per_pixel != 32 or info.byte_order != 0:
                raise Failure(f"unexpected X image layout: {info.bits_per_pixel} bits, byte order {info.byte_order}")
            return ctypes.string_at(info.data, info.bytes_per_line * info.height), info.bytes_per_line
        finally:
            self.lib.XDestroyImage(image)


_die_with_parent = testkit.die_with_parent


class Run:
    """One case's processes and folder. Use as `with Run(args) as run:` or call cleanup() in a finally."""

    def __init__(self, args):
        self.args = args
        self.failures = []
        self.work = testkit.scratch_folder("tavik_e2e")
        self.xvfb = None
        self.tavik = None
        self.window = None
        self.display = None
        self.x11 = None
        self.log_path = os.path.join(self.work, "tavik.log")

    # ---- processes -------------------------------------------------------------------------------------------

    def start_xvfb(self, screen="1600x1200"):
        try:
            self.xvfb, self.display = testkit.start_xvfb(screen)
        except testkit.XvfbFailure as failure:
            raise Failure(str(failure))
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
                                          stdout=output, stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)

    def tool(self, *command, timeout=WAIT):
        try:
            done = subprocess.run(list(command), env=self.environment(), capture_output=True, text=True,
                                  timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(command)} did not finish within {timeout} s")
        return done

    def cleanup(self):
        """Kills what this run started and removes its folder; safe to call more than once."""
        # Xlib ends the whole driver when its server goes away under an open connection: close it first.
        if self.x11 is not None:
            x11, self.x11 = self.x11, None
            try:
                x11.close()
            except Exception:  # the driver must still kill its children
                pass
        for process in (self.tavik, self.xvfb):
            if process is not None and process.poll() is None:
                process.kill()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    pass
        if not getattr(self.args, "keep", False) and self.work is not None:
            shutil.rmtree(self.work, ignore_errors=True)
            self.work = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.cleanup()
        return False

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

    def wait_until(self, condition, what, seconds=WAIT):
        """Polls condition() until it holds, at most seconds; at the deadline records a failure saying what did
        not happen and returns False."""
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() >= deadline:
                self.fail(f"{what} (waited {seconds} s)")
                return False
            time.sleep(0.05)
        return True

    def wait_for_window(self, stable_for=1.0, seconds=30):
        """The id of the game's one window once it is mapped and has stayed the only one for stable_for seconds."""
        deadline = time.monotonic() + seconds
        seen, since = None, None
        while time.monotonic() < deadline:
            if self.tavik.poll() is not None:
                raise Failure(f"tavik ended (exit code {self.tavik.returncode}) before its window appeared")
            found = self.tool("xdotool", "search", "--onlyvisible", "--name", "^TAVIK ENGINE 3D")
            ids = found.stdout.split()
            if len(ids) == 1 and ids[0] == seen:
                if time.monotonic() - since >= stable_for:
                    log(f"window {seen}")
                    self.window = int(seen)
                    return self.window
            elif len(ids) == 1:
                if seen is not None:
                    log(f"window {seen} was replaced by {ids[0]}")
                seen, since = ids[0], time.monotonic()
            else:
                seen, since = None, None
            time.sleep(0.1)
        raise Failure(f"no single stable window titled 'TAVIK ENGINE 3D ...' within {seconds} s (last seen {seen})")

    def window_ids(self):
        """Every window titled like the game's, mapped or not, as a sorted list of ids."""
        found = self.tool("xdotool", "search", "--name", "^TAVIK ENGINE 3D")
        return sorted(int(i) for i in found.stdout.split())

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
        # Xvfb has no window manager: give the window the input focus directly. When the engine notices it is not
        # seen from here: the presses after this one are each held until their effect shows, so one that comes
        # before the engine took the focus is only held longer.
        done = self.tool("xdotool", "windowfocus", "--sync", str(window))
        if done.returncode != 0:
            raise Failure(f"xdotool windowfocus failed: {done.stderr.strip()}")

    def press(self, key, until=None, seconds=PRESS_WAIT):
        """A key pressed and released. The engine polls the keys once a tick, so a press shorter than a tick gap
        can go unseen on a loaded machine: with until (a function), the key stays down past KEY_HOLD until
        until() is true, at most seconds, and the caller's checks then see whether it happened."""
        self.tool("xdotool", "keydown", key)
        time.sleep(KEY_HOLD)
        deadline = time.monotonic() + seconds
        while until is not None and not until() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.tool("xdotool", "keyup", key)
        time.sleep(KEY_GAP)

    def window_picture(self):
        """The game window's picture at the size it has now (it can be resized or full screen)."""
        info = self.tool("xwininfo", "-id", str(self.window)).stdout
        size = {key.strip(): value.strip() for key, _, value in (line.partition(":") for line in info.splitlines())}
        return self.x11.picture(self.window, int(size["Width"]), int(size["Height"]))[0]

    def press_seen(self, key):
        """A key whose effect shows in the window: held until the window's picture changes."""
        before = self.window_picture()
        self.press(key, until=lambda: self.window_picture() != before)

    def press_screenshot(self):
        """F12, held until screenshot.bmp is there (any older one is removed first)."""
        path = os.path.join(self.work, "screenshot.bmp")
        if os.path.lexists(path):
            os.remove(path)
        self.press("F12", until=lambda: os.path.exists(path))

    def hold(self, key, seconds, until=None, wait=PRESS_WAIT):
        """A key held for seconds, as a hand holds it; with until (a function), held on past that, at most wait
        seconds more, until until() is true: a loaded machine may run few ticks in the time."""
        self.tool("xdotool", "keydown", key)
        time.sleep(seconds)
        deadline = time.monotonic() + wait
        while until is not None and not until() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.tool("xdotool", "keyup", key)
        time.sleep(KEY_GAP)

    def take_screenshot(self, what):
        """A fresh F12 screenshot's pixel bytes (blue, green, red, 0 per pixel, top row first), or None."""
        self.press_screenshot()
        data = self.wait_for_screenshot()
        if data is None:
            raise Failure(f"no screenshot {what}")
        pixels = data[54:]
        log(f"screenshot {what}: sha1 {hashlib.sha1(pixels).hexdigest()}")
        return pixels

    def wait_for_screenshot(self, seconds=WAIT):
        path = os.path.join(self.work, "screenshot.bmp")
        deadline = time.monotonic() + seconds
        last = -1
        while time.monotonic() < deadline:
            size = os.path.getsize(path) if os.path.exists(path) else -1
            if size == SCREENSHOT_SIZE and size == last:
                with open(path, "rb") as f:
                    return f.read()
            last = size
            time.sleep(0.2)
        if last < 0:
            self.fail(f"screenshot.bmp did not appear within {seconds} s of pressing F12")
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

    def wait_for_exit(self, what, seconds=WAIT):
        try:
            code = self.tavik.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.fail(f"tavik was still running {seconds} s after {what}")
            return
        self.expect(code == 0, f"tavik ended with exit code {code} after {what}, expected 0")

    # ---- cases -----------------------------------------------------------------------------------------------

    def run(self):
        """Runs the case named by --case: the method case_<name>."""
        getattr(self, "case_" + self.args.case)()

    def quit_with_menu(self):
        """Esc opens the pause menu, 5 quits it: the game must end with exit code 0."""
        self.press_seen("Escape")
        self.press("5", until=lambda: self.tavik.poll() is not None)
        self.wait_for_exit("Esc then 5 (the pause menu's quit)")

    def start_and_check_window(self, arguments=()):
        self.start_xvfb()
        self.start_tavik(list(arguments))
        window = self.wait_for_window()
        self.check_window(window)
        return window

    def case_close(self):
        window = self.start_and_check_window()
        ids = self.window_ids()
        self.expect(ids == [window], f"windows titled like the game's: {ids}, expected only {window}")
        self.x11.request_close(window)
        self.wait_for_exit("the window was asked to close")

    def case_builtin(self):
        self.screenshot_case([], BUILTIN_CEILING, BUILTIN_FLOOR)

    def case_custom_level(self):
        self.write_level("custom.dat", level_file(b"TAVK"))
        # A relative name is looked up under assets\.
        self.screenshot_case(["custom.dat"], CUSTOM_CEILING, CUSTOM_FLOOR, custom_start=True)
        output = self.tavik_output()
        self.expect(output == "", f"a level that loads should leave standard error empty, it has {output!r}")

    def case_broken_level(self):
        self.write_level("custom.dat", level_file(b"XAVK"))
        self.screenshot_case(["custom.dat"], BUILTIN_CEILING, BUILTIN_FLOOR)
        output = self.tavik_output()
        self.expect(output.startswith("tavik: assets/custom.dat: rejected: ") and
                    output.rstrip("\n").endswith("; playing the built-in level") and output.count("\n") == 1,
                    f"standard error should be one line naming the refused level, is {output!r}")

    def run_without_window(self, arguments, env, seconds=10):
        """Runs tavik without Xvfb; returns (exit code, stdout, stderr)."""
        try:
            done = subprocess.run([self.args.tavik] + arguments, cwd=self.work, env=env, capture_output=True,
                                  text=True, timeout=seconds, preexec_fn=_die_with_parent)
        except subprocess.TimeoutExpired:
            raise Failure(f"tavik {' '.join(arguments)} was still running after {seconds} s")
        return done.returncode, done.stdout, done.stderr

    def case_no_display(self):
        """No display and no driver named: a line on standard error and exit code 1, not an invisible game."""
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env["SDL_AUDIODRIVER"] = "dummy"
        code, out, err = self.run_without_window([], env)
        self.expect(code == 1, f"exit code {code} without a display, expected 1")
        self.expect("tavik: cannot open the display" in err, f"standard error without a display: {err!r}")
        self.expect(out == "", f"standard output without a display: {out!r}")

    def case_help(self):
        """--help and --version answer on standard output and end with 0 before anything opens (no display)."""
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        for switch, words in (("--help", "usage: tavik [LEVEL]"), ("--version", "tavik ")):
            code, out, err = self.run_without_window([switch], env)
            self.expect(code == 0, f"tavik {switch} ended with {code}, expected 0")
            self.expect(out.startswith(words), f"tavik {switch} wrote {out[:60]!r}, expected {words!r} first")
            self.expect(err == "", f"tavik {switch} wrote to standard error: {err!r}")

    def case_keys(self):
        window = self.start_and_check_window()
        self.focus(window)
        self.check_held_keys()
        self.quit_with_menu()

    def write_level(self, name, data):
        """Puts a level file under the working directory's assets/ folder."""
        os.makedirs(os.path.join(self.work, "assets"), exist_ok=True)
        with open(os.path.join(self.work, "assets", name), "wb") as f:
            f.write(data)

    def screenshot_case(self, arguments, ceiling, floor, custom_start=False):
        window = self.start_and_check_window(arguments)
        self.focus(window)
        self.press_screenshot()
        shot = self.wait_for_screenshot()
        if shot is not None:
            self.check_screenshot(shot, ceiling, floor)
            self.check_window_picture(window, ceiling, floor)
            if custom_start:
                self.check_custom_start(shot, ceiling, floor)
        self.quit_with_menu()

    def check_held_keys(self):
        """Each key is held in turn; the picture must change after a key that moves or turns, and only then."""
        steps = (("w", "W walks ahead", True), ("Right", "Right turns", True), ("q", "Q, which no command uses,", False))
        before = self.take_screenshot("at the start")
        for key, what, changes in steps:
            # A key that moves is held on until the window shows a move: a loaded machine may run no tick with
            # it down in the hand's half second. Q, which must change nothing, is held that half second only.
            picture = self.window_picture()
            self.hold(key, HELD_KEY_TIME, until=(lambda: self.window_picture() != picture) if changes else None)
            after = self.take_screenshot(f"after holding {key}")
            changed = sum(1 for y in range(FRAME_HEIGHT)
                          if after[y * FRAME_WIDTH * 4: (y + 1) * FRAME_WIDTH * 4]
                          != before[y * FRAME_WIDTH * 4: (y + 1) * FRAME_WIDTH * 4])
            if changes:
                self.expect(changed > 0, f"{what}: holding it for {HELD_KEY_TIME} s and up to {PRESS_WAIT} s more left "
                            "the picture as it was")
            else:
                self.expect(changed == 0, f"{what}: holding it changed {changed} rows of the picture")
            before = after

def case_names(runner):
    return sorted(name[len("case_"):] for name in dir(runner) if name.startswith("case_"))


class _Stopped(Exception):
    pass


def _stop(signum, _frame):
    raise _Stopped(f"stopped by signal {signum}")


def main(runner=None, argv=None):
    """Parses the command line, runs one case with the runner class (Run or a subclass) and returns the exit code."""
    runner = runner or Run
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tavik", required=True, help="the engine executable")
    parser.add_argument("--case", required=True, choices=case_names(runner))
    parser.add_argument("--keep", action="store_true", help="keep the working directory for a look afterwards")
    args = parser.parse_args(argv)
    args.tavik = os.path.abspath(args.tavik)
    for tool in ("Xvfb", "xdotool", "xwininfo", "xprop"):
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is not installed (scripts/setup installs it)")
            return 1
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, _stop)
    run = runner(args)
    output = ""
    try:
        run.run()
    except (Failure, _Stopped) as failure:
        run.fail(str(failure))
    finally:
        output = run.tavik_output()
        # A second signal during the clean-up must not cut it short.
        for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(signum, signal.SIG_IGN)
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
