"""Drives the real tavik-edit under Xvfb: its own display, real key presses and clicks (xdotool), the window's
picture (Xlib through ctypes, written as PNG), and the lines the editor writes on standard error."""

import ctypes
import ctypes.util
import glob
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import testkit  # noqa: E402

WIDTH, HEIGHT = 1600, 900
# Seconds a wait for the editor's answer may take (a window, a drawn frame, a line on standard error): a loaded
# machine draws late, and every wait ends as soon as its condition holds.
WAIT = 30


class Failure(Exception):
    pass


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


write_png = testkit.write_png


class Editor:
    """One Xvfb and one editor at a time; folder is a scratch folder removed at the end."""

    def __init__(self, editor, keep=False):
        self.editor = os.path.abspath(editor)
        self.folder = testkit.scratch_folder("tavik_edit_e2e")
        self.keep = keep
        self.xvfb = None
        self.process = None
        self.display = None
        self.window = None
        self.stderr_path = None
        self.env = dict(os.environ)
        for name in ("HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
            self.env[name] = os.path.join(self.folder, "home")
        os.makedirs(self.env["HOME"], exist_ok=True)
        self.env.pop("WAYLAND_DISPLAY", None)
        # X11 straight away: SDL would try Wayland first and complain on standard error.
        self.env["SDL_VIDEODRIVER"] = "x11"
        self.env["SDL_AUDIODRIVER"] = "dummy"
        # A line on standard error once the window showing each edit is presented (edits_drawn()), so that the
        # cases wait for an edit to be drawn, not for a time.
        self.env["TAVIK_EDIT_TIMING"] = "1"
        self._start_xvfb()

    def _start_xvfb(self):
        if shutil.which("xdotool") is None:
            raise Failure("Xvfb and xdotool are needed")
        try:
            self.xvfb, self.display = testkit.start_xvfb(f"{WIDTH}x{HEIGHT}")
        except testkit.XvfbFailure as failure:
            raise Failure(str(failure))
        self.env["DISPLAY"] = self.display

    def start(self, *args):
        # On a loaded machine the X server now and then turns a new client away; SDL then says so at once. Try
        # again a few times before calling it a failure.
        for attempt in range(4):
            try:
                return self._start(*args)
            except Failure as failure:
                if "x11 not available" not in str(failure) or attempt == 3:
                    raise
                time.sleep(0.5)

    def _start(self, *args):
        self.stderr_path = os.path.join(self.folder, f"stderr-{time.time():.3f}.txt")
        self.stderr_file = open(self.stderr_path, "wb")
        self.process = subprocess.Popen([self.editor, *args], cwd=self.folder, env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr_file)
        self.take_window(60)
        # Keys that come before the first frames find no map to take them: wait until the window shows the map,
        # the 3D view with the engine's first frame and the status line (each a blank colour until drawn).
        deadline = time.time() + WAIT
        while not self.first_frames_drawn():
            if self.process.poll() is not None:
                raise Failure(f"tavik-edit ended with code {self.process.returncode}: {self.errors()}")
            if time.time() > deadline:
                raise Failure(f"the editor did not draw its map, 3D view and status line within {WAIT} s; "
                              f"it said: {self.errors()}")
            time.sleep(0.05)
        # SDL may have replaced the window while it set up its renderer: the one drawn in is the one for the keys.
        if self.window not in self.windows():
            self.take_window(WAIT)

    def windows(self):
        """This editor's visible windows. By its process: the window of an editor that has just ended can still
        be listed for a moment, and keys sent to it fail once it is gone."""
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "--name",
                               "tavik-edit"], env=self.env, capture_output=True, text=True).stdout.split()

    def take_window(self, seconds):
        # SDL may map and drop a window or two while it sets up its renderer: take a visible one that takes focus.
        deadline = time.time() + seconds
        found, focused = [], None
        while time.time() < deadline:
            if self.process.poll() is not None:
                raise Failure(f"tavik-edit ended at once with code {self.process.returncode}: {self.errors()}")
            found = self.windows()
            if found:
                self.window = found[-1]
                try:
                    focused = subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=self.env,
                                             capture_output=True, text=True, timeout=WAIT)
                    if focused.returncode == 0:
                        return
                except subprocess.TimeoutExpired:
                    focused = None
            time.sleep(0.1)
        raise Failure(f"the editor's window did not appear or take the focus (windows {found}, "
                      f"focus: {focused.stderr if focused else 'timed out'}); it said: {self.errors()}")

    def first_frames_drawn(self):
        def colours(ys, x0, x1, step):
            rows = [self.grab(x0, y, x1 - x0, 1)[0] for y in ys]
            return len({row[x * 3:x * 3 + 3] for row in rows for x in range(0, x1 - x0, step)})
        return (colours((200, 300, 400), 960, 1590, 7) >= 3 and colours((100, 300, 500), 180, 840, 5) >= 3 and
                colours((890,), 0, 600, 1) >= 3)

    def errors(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def wait_for(self, text, seconds=WAIT, times=1):
        """Waits until the editor has written text on standard error (at least times times)."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.errors().count(text) >= times:
                return True
            time.sleep(0.05)
        said = "never said" if times == 1 else f"did not say {times} times"
        raise Failure(f"the editor {said} {text!r}; it said:\n{self.errors()}")

    def edits_drawn(self):
        """How many edits the editor has presented a window of (a line each, from TAVIK_EDIT_TIMING)."""
        return self.errors().count("tavik-edit: edit to window ")

    def wait_until(self, condition, what, seconds=WAIT, nudge=None):
        """Waits until condition() holds, else Failure(what, a text or a function giving one). A nudge, if given,
        is made now and then while waiting: the editor draws a pointer's frames as the pointer moves, and a hover
        may want another."""
        deadline = time.time() + seconds
        next_nudge = time.time() + 1.5
        while not condition():
            if time.time() > deadline:
                what = what() if callable(what) else what
                raise Failure(f"{what} (waited {seconds} s); the editor said:\n{self.errors()}")
            if nudge is not None and time.time() >= next_nudge:
                nudge()
                next_nudge = time.time() + 1.5
            time.sleep(0.05)

    def nudge_pointer(self):
        """The pointer moved a pixel and back: frames for a hover without going anywhere."""
        self.xdotool("mousemove_relative", "--", "1", "0")
        time.sleep(0.06)
        self.xdotool("mousemove_relative", "--", "-1", "0")

    def region(self, x0, y0, x1, y1):
        """The screen's pixels from (x0, y0) to (x1, y1), exclusive, as rows of RGB bytes."""
        return self.grab(x0, y0, x1 - x0, y1 - y0)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def focused(self):
        done = subprocess.run(["xdotool", "getwindowfocus"], env=self.env, capture_output=True, text=True)
        return done.stdout.strip()

    def take_focus(self):
        """Typed keys go to the window with the input focus: make sure that is the editor's before typing.
        Without a window manager nothing gives it back once another window (or none) has taken it."""
        if self.focused() == self.window:
            return
        print(f"the input focus is on {self.focused()!r}, not the editor's window {self.window}: taking it back")
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=self.env, check=True, timeout=10)

    def keys(self, *names, pause=0.06):
        self.take_focus()
        for name in names:
            self.xdotool("key", "--window", self.window, name)
            time.sleep(pause)

    def type(self, text):
        """Types into the focused window. The editor keeps the keys queued until a newly opened file dialog's
        field takes them, so no wait is needed between the key that opens a dialog and the typing."""
        self.take_focus()
        self.xdotool("type", "--delay", "30", text)

    def click(self, x, y, button=1, modifiers=()):
        self.xdotool("mousemove", "--window", self.window, str(x), str(y))
        time.sleep(0.05)
        for m in modifiers:
            self.xdotool("keydown", m)
        self.xdotool("click", str(button))
        for m in modifiers:
            self.xdotool("keyup", m)
        time.sleep(0.15)

    def drag(self, x0, y0, x1, y1):
        self.xdotool("mousemove", "--window", self.window, str(x0), str(y0))
        self.xdotool("mousedown", "1")
        for i in range(1, 9):
            self.xdotool("mousemove", "--window", self.window, str(x0 + (x1 - x0) * i // 8),
                         str(y0 + (y1 - y0) * i // 8))
            time.sleep(0.03)
        self.xdotool("mouseup", "1")
        time.sleep(0.2)

    def screenshot(self, path):
        """The whole screen (the editor's window fills it) as a PNG."""
        write_png(path, WIDTH, HEIGHT, self.grab())

    def grab(self, x=0, y=0, width=WIDTH, height=HEIGHT):
        """The screen (the whole of it unless told) as rows of RGB bytes. The waits read small parts of it: a
        loaded machine reads the whole screen slowly."""
        lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XGetImage.restype = ctypes.POINTER(_Image)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XDestroyImage.argtypes = [ctypes.c_void_p]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = lib.XOpenDisplay(self.display.encode())
        image = lib.XGetImage(display, lib.XDefaultRootWindow(display), x, y, width, height, 0xFFFFFFFF, 2)
        info = image.contents
        data = ctypes.string_at(info.data, info.bytes_per_line * info.height)
        rows = []
        for row in range(height):
            line = data[row * info.bytes_per_line:row * info.bytes_per_line + width * 4]
            rgb = bytearray(width * 3)
            rgb[0::3] = line[2::4]
            rgb[1::3] = line[1::4]
            rgb[2::3] = line[0::4]
            rows.append(bytes(rgb))
        lib.XDestroyImage(image)
        lib.XCloseDisplay(display)
        return rows

    def ended(self, seconds):
        try:
            self.process.wait(timeout=seconds)
            return True
        except subprocess.TimeoutExpired:
            return False

    def kill(self):
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()
            # An editor killed outright cannot remove its preview block; left there, it would be taken for the block
            # of a later process that gets the same id.
            for block in glob.glob("/dev/shm/tavik-preview-%d-*" % self.process.pid):
                try:
                    os.unlink(block)
                except OSError:
                    pass

    def close(self):
        self.kill()
        if self.xvfb is not None:
            self.xvfb.terminate()
            self.xvfb.wait()
        if not self.keep:
            shutil.rmtree(self.folder, ignore_errors=True)
