#!/usr/bin/env python3
"""Runs the real tavik.exe under wine and Xvfb with the Linux e2e driver's checks (tests/e2e/run_tavik.py).

  run_tavik_exe.py --tavik tests/win32/wine-tavik --case CASE
with the environment naming the Windows programs and the prefix: TAVIK_EXE (tavik.exe), TAVIK_WINE_PREFIX (made
by wine-run --init), TAVIK_WINDOW_PROBE (tavik_window_probe.exe) and, for the same_* cases, TAVIK_LINUX (the
Linux tavik).

Cases:
  close, builtin, custom_level, keys
                the Linux driver's cases, with the window checked as Windows sees it: class, title, style,
                outer position (100, 50) and a 1280x960 client area
  broken_level  a level with a wrong magic: the built-in level, and nothing written anywhere (no console)
  no_display    no X display: the window cannot be made and the program ends with exit code 1
  same_builtin, same_backslash_level, same_texture_pack
                the F12 screenshot of tavik.exe is byte for byte the Linux tavik's, for the built-in level, a level
                named on the command line with a backslash in its path, and a texture pack over the built-in level
Each run works in a prefix of its own, hard-linked from TAVIK_WINE_PREFIX, whose wine server is ended after it.
"""

import argparse
import os
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import run_tavik as e2e  # noqa: E402

WINE_RUN = os.path.join(HERE, "wine-run")
# WS_OVERLAPPEDWINDOW | WS_VISIBLE; Windows adds WS_CLIPSIBLINGS to every top-level window of its own accord.
WINDOW_STYLE = 0x00CF0000 | 0x10000000
ADDED_STYLE = 0x04000000


def texture_pack():
    """A pack of all 16 slots, each texel a gradient that differs from slot to slot."""
    data = bytearray(b"TVTX" + struct.pack("<HH", 1, 16))
    for slot in range(16):
        texels = bytearray(65536)
        for v in range(128):
            for u in range(128):
                struct.pack_into("<I", texels, (v * 128 + u) * 4, ((u * 2) << 16) | ((v * 2) << 8) | (slot * 16))
        data += texels
    return bytes(data)


def put_files(run, files):
    for parts, data in files.items():
        path = os.path.join(run.work, *parts)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def screenshot_of(run, arguments):
    """Starts run's engine, takes one F12 screenshot and quits with Esc then 5; the screenshot's bytes or None."""
    run.start_xvfb()
    run.start_tavik(list(arguments))
    window = run.wait_for_window()
    run.focus(window)
    run.press_screenshot()
    shot = run.wait_for_screenshot()
    if shot is not None and isinstance(run, WineRun):
        run.check_window_shows(window, shot)
    run.quit_with_menu()
    return shot


def first_block_mismatch(picture, stride, shot):
    """The first window pixel (x, y) whose colour is not that of screenshot pixel (x / 4, y / 4), or None."""
    pixels = shot[54:]
    for y in range(e2e.CLIENT_HEIGHT):
        row = picture[y * stride: y * stride + e2e.CLIENT_WIDTH * 4]
        source = pixels[(y // 4) * e2e.FRAME_WIDTH * 4: (y // 4 + 1) * e2e.FRAME_WIDTH * 4]
        for x in range(e2e.CLIENT_WIDTH):
            if row[x * 4: x * 4 + 3] != source[(x // 4) * 4: (x // 4) * 4 + 3]:
                return x, y
    return None


class WineRun(e2e.Run):
    """The Linux driver's run with tavik.exe under wine in place of tavik (--tavik names tests/win32/wine-tavik)."""

    def __init__(self, args):
        super().__init__(args)
        # A prefix of its own: its wine server serves this run's display only, so cases can run side by side.
        self.prefix = os.path.join(self.work, "wineprefix")
        subprocess.run([WINE_RUN, "--clone", os.environ["TAVIK_WINE_PREFIX"], self.prefix], check=True, timeout=60)
        self.last_picture = None

    def environment(self):
        env = super().environment()
        env["WINEDEBUG"] = "-all"
        env["WINEDLLOVERRIDES"] = "mscoree,mshtml="
        env["TAVIK_WINE_PREFIX"] = self.prefix
        # wine's ALSA driver opens ALSA's default device for the game's one waveOut stream; on a machine without a
        # sound card that default is missing and ALSA fills standard error with it. A home of the run's own names
        # the null device instead (the sound cases name a file device of their own).
        home = os.path.join(self.work, "wine-home")
        os.makedirs(home, exist_ok=True)
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write("pcm.!default {\n  type null\n}\n")
        env["HOME"] = home
        return env

    def cleanup(self):
        if self.prefix is not None:
            # The prefix's wine server outlives its programs by a few seconds; end it before the folder goes.
            subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=self.prefix), capture_output=True,
                           timeout=20)
            self.prefix = None
        super().cleanup()

    # ---- the window as Windows reports it ------------------------------------------------------------------------

    def probe(self):
        done = self.tool(WINE_RUN, self.prefix, os.environ["TAVIK_WINDOW_PROBE"], timeout=2 * e2e.WAIT)
        if done.returncode != 0:
            raise e2e.Failure(f"the window probe found no engine window: {done.stdout.strip()}")
        return dict(line.split("=", 1) for line in done.stdout.splitlines() if "=" in line)

    def wait_until_settled(self, window):
        """wine names its X window before it maps it and gives it its final shape; waits for both."""
        deadline = time.monotonic() + e2e.WAIT
        last = None
        while True:
            info = self.tool("xwininfo", "-id", str(window)).stdout
            if "IsViewable" in info and info == last:
                return info
            if time.monotonic() > deadline:
                raise e2e.Failure(f"the window was not mapped, or kept changing, for {e2e.WAIT} s after it appeared")
            last = info
            time.sleep(0.2)

    def check_window(self, window):
        # wine's X window is the client area alone, placed where the frame puts it; WM_CLASS names the program.
        info = self.wait_until_settled(window)
        fields = {key.strip(): value.strip() for key, _, value in
                  (line.strip().partition(":") for line in info.splitlines()) if value}
        size = (fields.get("Width"), fields.get("Height"))
        self.expect(size == (str(e2e.CLIENT_WIDTH), str(e2e.CLIENT_HEIGHT)),
                    f"X window is {size[0]}x{size[1]}, expected {e2e.CLIENT_WIDTH}x{e2e.CLIENT_HEIGHT}")
        name = self.tool("xdotool", "getwindowname", str(window)).stdout.rstrip("\n")
        self.expect(name == e2e.TITLE, f"X window title is {name!r}, expected {e2e.TITLE!r}")
        seen = self.probe()
        self.expect(seen.get("class") == e2e.WINDOW_CLASS, f"window class is {seen.get('class')!r}")
        self.expect(seen.get("title") == e2e.TITLE, f"window title is {seen.get('title')!r}")
        self.expect(int(seen.get("style", "0"), 16) & ~ADDED_STYLE == WINDOW_STYLE,
                    f"window style is {seen.get('style')}, expected 0x{WINDOW_STYLE:08X}")
        self.expect(seen.get("window") == f"{e2e.WINDOW_X},{e2e.WINDOW_Y}",
                    f"window at {seen.get('window')}, expected {e2e.WINDOW_X},{e2e.WINDOW_Y}")
        client = seen.get("client", "").split(",")
        self.expect(client[2:] == [str(e2e.CLIENT_WIDTH), str(e2e.CLIENT_HEIGHT)],
                    f"client area is {seen.get('client')}, expected {e2e.CLIENT_WIDTH}x{e2e.CLIENT_HEIGHT}")
        place = [fields.get("Absolute upper-left X"), fields.get("Absolute upper-left Y")]
        self.expect(client[:2] == place, f"client area at {client[:2]} but its X window at {place}")

    def check_window_shows(self, window, shot):
        """Every screenshot pixel fills its 4x4 block of the window's client area (the picture still stands)."""
        picture, stride = self.x11.picture(window)
        self.last_picture = (picture, stride)
        wrong = first_block_mismatch(picture, stride, shot)
        if wrong is not None:
            x, y = wrong
            self.fail(f"window pixel ({x}, {y}) does not show screenshot pixel ({x // 4}, {y // 4})")

    def focus(self, window):
        # An unmapped window cannot take the focus.
        self.wait_until_settled(window)
        super().focus(window)

    # ---- cases that differ from Linux --------------------------------------------------------------------------

    def case_broken_level(self):
        self.write_level("custom.dat", e2e.level_file(b"XAVK"))
        self.screenshot_case(["custom.dat"], e2e.BUILTIN_CEILING, e2e.BUILTIN_FLOOR)
        output = self.tavik_output()
        self.expect(output == "", f"tavik.exe has no console and should write nothing, it wrote {output!r}")

    def case_no_display(self):
        env = {k: v for k, v in self.environment().items() if k != "DISPLAY"}
        code, _, _ = self.run_without_window([], env, seconds=30)
        self.expect(code == 1, f"exit code {code} without a display, expected 1")

    def case_help(self):
        raise e2e.Failure("tavik.exe is a windowed program: it answers no --help")

    # ---- tavik.exe against the Linux tavik ---------------------------------------------------------------------

    def compare_with_linux(self, files, arguments):
        linux = e2e.Run(argparse.Namespace(**dict(vars(self.args), tavik=os.environ["TAVIK_LINUX"])))
        try:
            put_files(linux, files)
            linux_shot = screenshot_of(linux, arguments)
        except e2e.Failure as failure:
            linux.fail(str(failure))
            linux_shot = None
        finally:
            linux.cleanup()
        for failure in linux.failures:
            self.fail("the Linux tavik: " + failure)
        put_files(self, files)
        shot = screenshot_of(self, arguments)
        if linux_shot is None or shot is None:
            return shot
        if shot != linux_shot:
            first = next((i for i in range(min(len(shot), len(linux_shot))) if shot[i] != linux_shot[i]),
                         min(len(shot), len(linux_shot)))
            where = f"pixel {(first - 54) // 4}" if first >= 54 else "the header"
            self.fail(f"tavik.exe's screenshot differs from the Linux tavik's, first at byte {first} ({where})")
        return shot

    def case_same_builtin(self):
        shot = self.compare_with_linux({}, [])
        if shot is not None and getattr(self, "last_picture", None):
            # The block comparison itself, once against a screenshot with one pixel changed: it must see it.
            changed = bytearray(shot)
            at = 54 + (120 * e2e.FRAME_WIDTH + 200) * 4
            changed[at] ^= 0xFF
            self.expect(first_block_mismatch(*self.last_picture, bytes(changed)) == (800, 480),
                        "the window comparison missed a changed screenshot pixel")

    def case_same_backslash_level(self):
        # A relative name gets assets\ in front: the file is assets\levels\custom.dat.
        self.compare_with_linux({("assets", "levels", "custom.dat"): e2e.level_file()}, ["levels\\custom.dat"])

    def case_same_texture_pack(self):
        shot = self.compare_with_linux({("assets", "textures", "texturepack.bin"): texture_pack()}, [])
        if shot is None:
            return
        # The comparison proves nothing if neither engine took the pack.
        plain = WineRun(self.args)
        try:
            without = screenshot_of(plain, [])
        except e2e.Failure as failure:
            plain.fail(str(failure))
            without = None
        finally:
            plain.cleanup()
        for failure in plain.failures:
            self.fail("without the pack: " + failure)
        self.expect(without != shot, "the texture pack changed nothing in the picture: it was not loaded")


if __name__ == "__main__":
    for variable in ("TAVIK_EXE", "TAVIK_WINE_PREFIX", "TAVIK_WINDOW_PROBE"):
        if variable not in os.environ:
            print(f"FAIL: {variable} is not set (see the usage above)")
            sys.exit(1)
    sys.exit(e2e.main(WineRun))
