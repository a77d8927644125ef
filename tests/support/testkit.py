"""What the Python drivers and scripts share: a scratch folder per run, an Xvfb of their own, a PNG writer.

    sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
    import testkit

    folder = testkit.scratch_folder("tavik_e2e")        # removed by testkit.remove_folder(folder), or by the next
                                                        # run once this process is gone (a driver killed outright)
    xvfb, display = testkit.start_xvfb("1600x1200")    # ":N", already taking clients; xvfb.terminate() ends it
    testkit.write_png("out.png", width, height, rows)   # rows: bytes of red, green, blue per pixel, top row first
"""

import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import zlib


class XvfbFailure(Exception):
    pass


def die_with_parent():
    """Run in each child before exec: the kernel kills it if the driver itself is killed outright (a timeout)."""
    try:
        libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
        libc.prctl(1, signal.SIGKILL, 0, 0, 0)  # PR_SET_PDEATHSIG
    except OSError:
        pass


def scratch_folder(prefix):
    """A fresh folder under the temporary folder named PREFIX_PID_..., after removing the folders of the same
    prefix whose process is gone (their clean-up never ran)."""
    root = tempfile.gettempdir()
    for name in os.listdir(root):
        if not name.startswith(prefix + "_"):
            continue
        pid = name[len(prefix) + 1:].split("_", 1)[0]
        if not pid.isdigit():
            continue
        try:
            os.kill(int(pid), 0)
        except ProcessLookupError:
            shutil.rmtree(os.path.join(root, name), ignore_errors=True)
        except OSError:
            pass
    return tempfile.mkdtemp(prefix=f"{prefix}_{os.getpid()}_")


def remove_folder(folder):
    shutil.rmtree(folder, ignore_errors=True)


def _takes_clients(display, deadline):
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    while time.monotonic() < deadline:
        connection = lib.XOpenDisplay(display.encode())
        if connection:
            lib.XCloseDisplay(connection)
            return True
        time.sleep(0.05)
    return False


def start_xvfb(screen="1600x1200", timeout=20):
    """Starts Xvfb on a display number it picks itself (-displayfd), so runs side by side never meet, and returns
    (process, ":N") once the server takes clients: it may be a moment from that after naming its display."""
    if shutil.which("Xvfb") is None:
        raise XvfbFailure("Xvfb is not installed (scripts/setup installs it)")
    read_end, write_end = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen + "x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
    os.close(write_end)
    deadline = time.monotonic() + timeout
    number = b""
    try:
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(deadline - time.monotonic(), 0))
            if not ready:
                raise XvfbFailure(f"Xvfb did not report a display within {timeout} s")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise XvfbFailure(f"Xvfb ended before reporting a display (exit code {process.poll()})")
            number += chunk
    except XvfbFailure:
        process.kill()
        process.wait()
        raise
    finally:
        os.close(read_end)
    display = ":" + number.decode().strip()
    if not _takes_clients(display, deadline):
        process.kill()
        process.wait()
        raise XvfbFailure(f"Xvfb on {display} takes no clients")
    return process, display


def png_bytes(width, height, rows, level=9):
    """A plain 8-bit RGB PNG; rows are bytes of red, green, blue per pixel, top row first."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, level)) + chunk(b"IEND", b""))


def write_png(path, width, height, rows, level=9):
    with open(path, "wb") as out:
        out.write(png_bytes(width, height, rows, level))


def bmp_rows(data):
    """The rows of a 32-bit BMP such as the engine's screenshot, top row first, as bytes of red, green, blue."""
    offset, = struct.unpack("<I", data[10:14])
    width, height = struct.unpack("<ii", data[18:26])
    rows = []
    for y in range(abs(height)):
        row = y if height < 0 else abs(height) - 1 - y
        line = data[offset + row * width * 4: offset + (row + 1) * width * 4]
        out = bytearray(width * 3)
        out[0::3], out[1::3], out[2::3] = line[2::4], line[1::4], line[0::4]
        rows.append(bytes(out))
    return width, abs(height), rows
