#!/usr/bin/env python3
"""Runs the real tavik.exe under wine and Xvfb with the Linux e2e driver's checks (tests/e2e/run_tavik.py).

Cases:
  close, builtin, custom_level, broken_level, keys
                the Linux driver's cases, with the window checked as Windows sees it: class, title, outer
                position (100, 50) and a 1280x960 client area
  same_builtin, same_backslash_level, same_texture_pack
                the F12 screenshot of tavik.exe is byte for byte the Linux tavik's, for the built-in level, a level
                named on the command line with a backslash in its path, and a texture pack over the built-in level
Every wine process of the prefix is ended after the case, pass or fail.
"""

import argparse
import os
import shutil
import signal
import struct
import subprocess
import time
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import run_tavik as e2e  # noqa: E402

WINE_RUN = os.path.join(HERE, "wine-run")
WINE_TAVIK = os.path.join(HERE, "wine-tavik")
# WS_OVERLAPPEDWINDOW | WS_VISIBLE; Windows adds WS_CLIPSIBLINGS to every top-level window of its own accord.
WINDOW_STYLE = 0x00CF0000 | 0x10000000
ADDED_STYLE = 0x04000000
LINUX_CASES = ("close", "builtin", "custom_level", "broken_level", "keys")
SAME_CASES = ("same_builtin", "same_backslash_level", "same_texture_pack")


class WineRun(e2e.Run):
    """The Linux driver's run with tavik.exe under wine in place of tavik."""

    def __init__(self, args):
        super().__init__(args)
        self.prefix = args.wineprefix

    def environment(self):
        env = super().environment()
        env["WINEPREFIX"] = self.prefix
        env["WINEDEBUG"] = "-all"
        env["WINEDLLOVERRIDES"] = "mscoree,mshtml="
        env["TAVIK_WINE_PREFIX"] = self.prefix
        env["TAVIK_EXE"] = self.args.tavik_exe
        return env

    def probe(self):
        """The window as Windows reports it: class, title, style, outer position and client area."""
        done = self.tool(WINE_RUN, self.prefix, self.args.window_probe, timeout=20)
        if done.returncode != 0:
            raise e2e.Failure(f"the window probe found no engine window: {done.stdout.strip()}")
        return dict(line.split("=", 1) for line in done.stdout.splitlines() if "=" in line)

    def wait_until_mapped(self, window):
        """wine names its X window before it maps it and gives it its final shape; wait for both to settle."""
        deadline = time.monotonic() + 10
        last = None
        while True:
            info = self.tool("xwininfo", "-id", str(window)).stdout
            if "IsViewable" in info and info == last:
                return info
            if time.monotonic() > deadline:
                raise e2e.Failure("the window was not mapped, or kept changing, for 10 s after it appeared")
            last = info
            time.sleep(0.2)

    def check_window(self, window):
        # wine's X window is the client area alone, placed where the frame puts it; WM_CLASS names the program.
        info = self.wait_until_mapped(window)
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

    def focus(self, window):
        # An unmapped window cannot take the focus.
        self.wait_until_mapped(window)
        super().focus(window)

    def cleanup(self):
        super().cleanup()
        # The prefix's wine server outlives its programs by a few seconds; end it so the next case starts afresh.
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=self.prefix), capture_output=True,
                       timeout=20)


def texture_pack():
    """A pack of all 16 slots, each texel a gradient that differs from slot to slot."""
    data = bytearray(b"TVTX" + struct.pack("<HH", 1, 16))
    for slot in range(16):
        texels = bytearray(65536)
        for v in range(128):
            for u in range(128):
                colour = ((u * 2) << 16) | ((v * 2) << 8) | (slot * 16)
                struct.pack_into("<I", texels, (v * 128 + u) * 4, colour)
        data += texels
    return bytes(data)


def same_case_setup(case):
    """The files put into the working directory and the command-line arguments of a comparison case."""
    if case == "same_builtin":
        return {}, []
    if case == "same_backslash_level":
        # A relative name gets assets\ in front: the file is assets\levels\custom.dat.
        return {("assets", "levels", "custom.dat"): e2e.level_file()}, ["levels\\custom.dat"]
    return {("assets", "textures", "texturepack.bin"): texture_pack()}, []


def screenshot_of(run, files, arguments):
    """Starts the engine of run with these files and arguments, takes one F12 screenshot, quits with Esc then 5."""
    for parts, data in files.items():
        path = os.path.join(run.work, *parts)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    run.start_xvfb()
    run.start_tavik(arguments)
    window = run.wait_for_window()
    run.focus(window)
    run.press("F12")
    shot = run.wait_for_screenshot()
    run.press("Escape")
    run.press("5")
    run.wait_for_exit("Esc then 5 (the pause menu's quit)")
    return shot


def run_guarded(run, body):
    """Runs body(run), turning a Failure into a recorded failure; always cleans up. Returns body's result."""
    result = None
    try:
        result = body(run)
    except e2e.Failure as failure:
        run.fail(str(failure))
    finally:
        run.output = run.tavik_output()
        run.cleanup()
    return result


def compare_with_linux(args):
    files, arguments = same_case_setup(args.case)
    linux_args = argparse.Namespace(**vars(args))
    linux_args.tavik = args.linux_tavik
    linux = e2e.Run(linux_args)
    windows = WineRun(args)
    linux_shot = run_guarded(linux, lambda run: screenshot_of(run, files, arguments))
    windows_shot = run_guarded(windows, lambda run: screenshot_of(run, files, arguments))
    runs = [("tavik", linux), ("tavik.exe", windows)]
    if linux_shot is not None and windows_shot is not None and linux_shot != windows_shot:
        first = next(i for i in range(min(len(linux_shot), len(windows_shot))) if linux_shot[i] != windows_shot[i])
        windows.fail(f"tavik.exe's screenshot differs from tavik's, first at byte {first} "
                     f"(pixel {(first - 54) // 4 if first >= 54 else 'header'})")
    if args.case == "same_texture_pack" and windows_shot is not None:
        # The comparison proves nothing if neither engine took the pack.
        plain = run_guarded(WineRun(args), lambda run: screenshot_of(run, {}, []))
        if plain is not None and plain == windows_shot:
            windows.fail("the texture pack changed nothing in the picture: it was not loaded")
    return runs


def run_linux_case(args):
    run = WineRun(args)
    run_guarded(run, lambda r: r.run())
    return [("tavik.exe", run)]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tavik-exe", required=True, help="the Windows engine, tavik.exe")
    parser.add_argument("--window-probe", required=True, help="tavik_window_probe.exe")
    parser.add_argument("--wineprefix", required=True, help="the wine prefix to run in (made by wine-run --init)")
    parser.add_argument("--linux-tavik", help="the Linux engine, for the comparison cases")
    parser.add_argument("--case", required=True, choices=LINUX_CASES + SAME_CASES)
    parser.add_argument("--keep", action="store_true", help="keep the working directories for a look afterwards")
    args = parser.parse_args()
    args.tavik_exe = os.path.abspath(args.tavik_exe)
    args.window_probe = os.path.abspath(args.window_probe)
    args.wineprefix = os.path.abspath(args.wineprefix)
    # The Linux driver starts args.tavik; for the Windows runs that is the wrapper that starts tavik.exe under wine.
    args.tavik = WINE_TAVIK
    for tool in ("Xvfb", "xdotool", "xwininfo", "xprop", "wine", "wineserver"):
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is not installed (scripts/setup installs it)")
            return 1
    if args.case in SAME_CASES and not args.linux_tavik:
        print("FAIL: the comparison cases need --linux-tavik")
        return 1
    if args.linux_tavik:
        args.linux_tavik = os.path.abspath(args.linux_tavik)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    runs = compare_with_linux(args) if args.case in SAME_CASES else run_linux_case(args)
    failed = False
    for name, run in runs:
        if run.failures:
            failed = True
            print(f"\n{len(run.failures)} check(s) of {name} failed in case {args.case}:")
            for failure in run.failures:
                print("  - " + failure)
            if run.output:
                print(f"{name}'s output:\n" + run.output)
    if failed:
        return 1
    print(f"case {args.case}: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
