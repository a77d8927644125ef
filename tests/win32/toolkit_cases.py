#!/usr/bin/env python3
"""The level makers' Windows tools under wine against the Linux ones:

  toolkit_cases.py --case NAME WINE_RUN PREFIX WINDOWS_BUILD [LINUX_BUILD]

  campaign   levels/*.txt and the campaign's PNG files built by tavik-level.exe and tavik-pack.exe equal, byte for
             byte, the checked-in assets/ (which the Linux build's own test holds to what the Linux tools make) and,
             with LINUX_BUILD, that build's assets/; tavik-bake.exe bakes the levels with lights, as level files
             and as text, into the Linux tavik-bake's bytes
  render     tavik-render.exe's pictures, decoded, are the Linux tavik-render's pixels for the same views
  refusals   a table of refused images and level texts: the Windows tools give the Linux tools' exit codes and
             reasons, word for word
  safety     the writer on Windows: the output refused when it is the input under another spelling (case, / for \\,
             .\\, the 8.3 short name), a read-only and a locked output or input refused with the system's reason and
             left as it was, devices (NUL, CON, LPT9) written straight or refused and never created as files, and
             never read (NUL, CON, COM1)
  decode     images of every colour type and depth (grey from 1 to 16 bits, palettes, alpha, tRNS transparency,
             16-bit colour, a gamma chunk) packed by tavik-pack.exe into the Linux tavik-pack's bytes: the two
             systems' codecs decode the same pixels
  full_disk  a texture pack written to a file system of 64 KiB: refused as a full disk, the old file kept whole,
             no temporary file left (a tmpfs mounted for the case; where none can be mounted it prints SKIPPED)
A case that needs LINUX_BUILD and has none prints SKIPPED and passes.
"""

import argparse
import concurrent.futures
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SPRITES = {"06": "key", "12": "switch", "13": "enemy", "14": "medkit", "15": "ammo"}


def run_captured(command, cwd, stdin=None):
    """The exit code and the output of a program, through a file: wine's own processes (its server, services)
    inherit a pipe and hold it open long after the program ends, so reading a pipe to its end waits for them."""
    with tempfile.TemporaryFile() as out:
        code = subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, stdin=stdin, timeout=60).returncode
        out.seek(0)
        return code, out.read()


class Tools:
    def __init__(self, wine_run, prefix, windows, linux, work):
        self.wine_run, self.prefix, self.windows, self.linux, self.work = wine_run, prefix, windows, linux, work

    def win(self, tool, *arguments, cwd=None, stdin=None):
        code, out = run_captured([self.wine_run, self.prefix, os.path.join(self.windows, tool + ".exe")] + list(arguments),
                                 cwd or self.work, stdin)
        return code, out.decode("latin-1").replace("\r\n", "\n")

    def lin(self, tool, *arguments, cwd=None):
        done = subprocess.run([os.path.join(self.linux, tool)] + list(arguments), cwd=cwd or self.work,
                              capture_output=True, timeout=60)
        return done.returncode, (done.stdout + done.stderr).decode("latin-1")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def chunk(kind, data, length=None, crc=None):
    crc = zlib.crc32(kind + data) if crc is None else crc
    return struct.pack(">I", len(data) if length is None else length) + kind + data + struct.pack(">I", crc)


SIGNATURE = b"\x89PNG\r\n\x1a\n"


def header(width=128, height=128, depth=8, colour=2, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))


def pixels(width=128, height=128):
    return zlib.compress(b"".join(b"\0" + bytes((x * 7 + y) % 256 for x in range(width * 3)) for y in range(height)))


def png(*chunks):
    return SIGNATURE + b"".join(chunks)


def decode_png(data):
    """8-bit RGB or RGBA, not interlaced: the pixels as (width, height, rows of RGB bytes)."""
    assert data[:8] == SIGNATURE, "not a PNG"
    offset, idat, width = 8, b"", 0
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "a form this decoder does not read"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        offset += length + 12
    raw, stride, rows, previous = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[i] for i in range(stride) if channels == 3 or i % 4 != 3))
        previous = line
    return width, height, rows


def build_campaign(tools, folder, run):
    """The campaign as the build makes it, by one system's tools, into folder/assets."""
    os.makedirs(os.path.join(folder, "assets", "textures"))
    failures = []
    for name in sorted(os.listdir(os.path.join(ROOT, "levels"))):
        if name.endswith(".txt"):
            code, out = run("tavik-level", "build", os.path.join(ROOT, "levels", name),
                            "-o", os.path.join("assets", name[:-4] + ".dat"), cwd=folder)
            if code != 0:
                failures.append(f"tavik-level build {name}: exit {code}: {out}")
    code, out = run("tavik-pack", "extract", "--built-in", "built-in", cwd=folder)
    images = [os.path.join(ROOT, "levels", "textures", SPRITES[f"{slot:02d}"] + ".png") if f"{slot:02d}" in SPRITES
              else os.path.join("built-in", f"slot-{slot:02d}.png") for slot in range(16)]
    code2, out2 = run("tavik-pack", "build", *images, "-o", os.path.join("assets", "textures", "texturepack.bin"),
                      cwd=folder)
    if code != 0 or code2 != 0:
        failures.append(f"tavik-pack: exit {code}, {code2}: {out} {out2}")
    return failures


def case_campaign(tools):
    failures = build_campaign(tools, os.path.join(tools.work, "win"), tools.win)
    references = [os.path.join(ROOT, "assets")]
    if tools.linux:
        references.append(os.path.join(tools.linux, "assets"))
    for name in sorted(os.listdir(os.path.join(ROOT, "levels"))) + ["texturepack.bin"]:
        if not (name.endswith(".txt") or name.endswith(".bin")):
            continue
        relative = os.path.join("textures", name) if name.endswith(".bin") else name[:-4] + ".dat"
        made = os.path.join(tools.work, "win", "assets", relative)
        for reference in references:
            if not os.path.exists(made) or read(made) != read(os.path.join(reference, relative)):
                failures.append(f"{relative}: the Windows tools' file is not {reference}'s")
    if tools.linux:
        for level in ("vault.dat", "end.dat"):
            for output, options in ((level[:-4] + "-baked.dat", ["--blur", "2"]), (level[:-4] + "-baked.txt", [])):
                made = []
                for system, run in (("win", tools.win), ("lin", tools.lin)):
                    folder = os.path.join(tools.work, "bake-" + system)
                    os.makedirs(folder, exist_ok=True)
                    shutil.copy(os.path.join(ROOT, "assets", level), folder)
                    code, out = run("tavik-bake", level, "-o", output, *options, cwd=folder)
                    path = os.path.join(folder, output)
                    made.append(read(path) if code == 0 and os.path.exists(path) else None)
                    if code != 0:
                        failures.append(f"{system} tavik-bake {level} -o {output}: exit {code}: {out}")
                if made[0] is None or made[0] != made[1]:
                    failures.append(f"tavik-bake {level} -o {output}: the Windows tool's bytes are not the Linux one's")
    return failures


VIEWS = [("hall.dat", []), ("hall.dat", ["--views", "4", "--mode", "2"]), ("vault.dat", ["--mode", "1"]),
         ("end.dat", ["--at", "300,300,100", "--mode", "2", "--tick", "40"]), ("map.dat", ["--views", "3"])]


def case_render(tools):
    if not tools.linux:
        print("SKIPPED: no Linux build to compare tavik-render.exe with")
        return []
    failures = []
    shutil.copytree(os.path.join(ROOT, "assets"), os.path.join(tools.work, "assets"))
    for number, (level, options) in enumerate(VIEWS):
        win_code, win_out = tools.win("tavik-render", "assets\\" + level, *options, "--out", f"win{number}.png")
        lin_code, lin_out = tools.lin("tavik-render", "assets/" + level, *options, "--out", f"lin{number}.png")
        shown = f"tavik-render {level} {' '.join(options)}"
        if win_code != 0 or lin_code != 0:
            failures.append(f"{shown}: exit {win_code} (Linux {lin_code}): {win_out} {lin_out}")
            continue
        win_picture = decode_png(read(os.path.join(tools.work, f"win{number}.png")))
        lin_picture = decode_png(read(os.path.join(tools.work, f"lin{number}.png")))
        if win_picture != lin_picture:
            failures.append(f"{shown}: the decoded pixels differ from the Linux tool's")
    return failures


def refused_files():
    """Name, bytes (None: a folder, False: nothing, a number: a sparse file of that size), and the command's words
    after the tool, one row each."""
    image, data = header(), chunk(b"IDAT", pixels())
    end = chunk(b"IEND", b"")
    grid = "[grid]\n" + "\n".join("#" * 32 if y in (0, 31) else "#" + "." * 30 + "#" for y in range(32)) + "\n"
    start = "[level]\nstart 200 200 0\n"
    rows = [
        ("text.png", b"not an image at all", ["tavik-pack", "build"]),
        ("signature.png", SIGNATURE, ["tavik-pack", "build"]),
        ("no-header.png", png(data, end), ["tavik-pack", "build"]),
        ("huge.png", png(header(5000, 64), data, end), ["tavik-pack", "build", "--scale"]),
        ("empty.png", png(header(0, 128), data, end), ["tavik-pack", "build"]),
        ("depth.png", png(header(depth=3), data, end), ["tavik-pack", "build"]),
        ("interlace.png", png(header(interlace=2), data, end), ["tavik-pack", "build"]),
        ("crc.png", png(image, chunk(b"IDAT", pixels(), crc=1), end), ["tavik-pack", "build"]),
        ("no-data.png", png(image, end), ["tavik-pack", "build"]),
        ("no-palette.png", png(header(colour=3), data, end), ["tavik-pack", "build"]),
        ("claims.png", png(image, chunk(b"tEXt", b"Comment\0x", length=0x7FFFFFFF), data, end),
         ["tavik-pack", "build"]),
        ("no-end.png", png(image, data), ["tavik-pack", "build"]),
        ("damaged.png", png(image, chunk(b"IDAT", pixels()[:12] + b"\xff" * 40 + pixels()[52:]), end),
         ["tavik-pack", "build"]),
        ("short.png", png(image, chunk(b"IDAT", pixels(128, 40)), end), ["tavik-pack", "build"]),
        ("wrong-size.png", png(header(130, 128), chunk(b"IDAT", pixels(130, 128)), end), ["tavik-pack", "build"]),
        ("folder.png", None, ["tavik-pack", "build"]),
        ("big-file.png", 17 << 20, ["tavik-pack", "build"]),  # a sparse file past the reader's 16 MiB
        ("missing.png", False, ["tavik-pack", "build"]),
        ("bad-token.txt", (start + grid + "[objects]\nobject 100 100 colour 3\n").encode(), ["tavik-level", "build"]),
        ("big-scale.txt", (start + grid + "[objects]\nobject 100 100 sprite 3 scale 16.0000000001\n").encode(),
         ["tavik-level", "build"]),
        ("tiny-scale.txt", (start + grid + "[objects]\nobject 100 100 sprite 3 scale 0.0000076293945\n").encode(),
         ["tavik-level", "build"]),
        ("folder.txt", None, ["tavik-level", "build"]),
    ]
    return rows


def case_refusals(tools):
    if not tools.linux:
        print("SKIPPED: no Linux build to compare the reasons with")
        return []
    failures = []
    for system in ("win", "lin"):
        os.makedirs(os.path.join(tools.work, system))
        for name, data, _ in refused_files():
            path = os.path.join(tools.work, system, name)
            if data is None:
                os.makedirs(path)
            elif isinstance(data, int) and data is not False:
                with open(path, "wb") as f:
                    f.truncate(data)
            elif data is not False:
                with open(path, "wb") as f:
                    f.write(data)
    def judge(row):
        name, _, command = row
        words = command[1:] + [name, "-o", name + ".out"]
        win = tools.win(command[0], *words, cwd=os.path.join(tools.work, "win"))
        lin = tools.lin(command[0], *words, cwd=os.path.join(tools.work, "lin"))
        found = []
        if win != lin or lin[0] == 0:
            found.append(f"{command[0]} {' '.join(words)}: Windows {win!r}, Linux {lin!r}")
        for system in ("win", "lin"):
            if os.path.exists(os.path.join(tools.work, system, name + ".out")):
                found.append(f"{name}: {system} wrote an output for a refused input")
        return found

    # The rows side by side: each wine start waits on the server more than it works.
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        for found in pool.map(judge, refused_files()):
            failures += found
    return failures


def short_name(tools, name):
    """The 8.3 name the system gives a long file name."""
    code, out = run_captured([tools.wine_run, tools.prefix, os.environ.get("TAVIK_FILE_HOLDER", "tavik_file_holder.exe"),
                              "--short", name], tools.work)
    return out.decode("latin-1").strip() if code == 0 else ""


def case_safety(tools):
    failures = []
    work = tools.work
    level = "a long level name.txt"
    shutil.copy(os.path.join(ROOT, "levels", "hall.txt"), os.path.join(work, level))
    original = read(os.path.join(work, level))
    short = tools.short_name(level)
    if not short or "~" not in short:
        failures.append(f"no 8.3 name for {level!r} ({short!r})")
    windows_folder = "Z:" + work.replace("/", "\\")
    spellings = [level.upper(), ".\\" + level, windows_folder.replace("\\", "/") + "/" + level,
                 windows_folder + "\\.\\" + level, short]
    for spelling in [s for s in spellings if s]:
        code, out = tools.win("tavik-level", "build", level, "-o", spelling)
        if code == 0 or "is the same file as the input" not in out and "is the input as well as the output" not in out:
            failures.append(f"-o {spelling!r} for the input {level!r}: exit {code}: {out!r}")
        if read(os.path.join(work, level)) != original:
            failures.append(f"-o {spelling!r} changed the input")
            with open(os.path.join(work, level), "wb") as f:
                f.write(original)
    leftovers = [name for name in os.listdir(work) if name.endswith(".tmp")]
    if leftovers:
        failures.append(f"temporary files left: {leftovers}")

    # A read-only output is refused with the system's reason and left as it was.
    with open(os.path.join(work, "kept.dat"), "wb") as f:
        f.write(b"old")
    os.chmod(os.path.join(work, "kept.dat"), 0o444)
    code, out = tools.win_cmd("attrib +r kept.dat")
    code, out = tools.win("tavik-level", "build", level, "-o", "kept.dat")
    if code == 0 or "access is denied" not in out.lower() or read(os.path.join(work, "kept.dat")) != b"old":
        failures.append(f"a read-only output: exit {code}: {out!r}")
    tools.win_cmd("attrib -r kept.dat")
    os.chmod(os.path.join(work, "kept.dat"), 0o644)

    # A file another program holds without sharing: a sharing violation, as output and as input.
    holder = subprocess.Popen([tools.wine_run, tools.prefix, os.environ.get("TAVIK_FILE_HOLDER", "tavik_file_holder.exe"),
                               "held.dat"], cwd=work, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    try:
        ready = holder.stdout.readline()
        if not ready.startswith(b"held"):
            failures.append(f"the file holder did not start: {ready!r}")
        code, out = tools.win("tavik-level", "build", level, "-o", "held.dat")
        if code == 0 or "a sharing violation" not in out:
            failures.append(f"a locked output: exit {code}: {out!r}")
        # Read by the tools' reader, and by the engine's loader, which the tools then ask why.
        for command in (["tavik-level", "build", "held.dat", "-o", "built.dat"],
                        ["tavik-level", "dump", "held.dat", "-o", "built.dat"], ["tavik-check", "held.dat"]):
            code, out = tools.win(*command)
            if code == 0 or "a sharing violation" not in out or os.path.exists(os.path.join(work, "built.dat")):
                failures.append(f"a locked input to {' '.join(command)}: exit {code}: {out!r}")
    finally:
        holder.stdin.close()
        holder.wait(timeout=30)
    if not os.path.exists(os.path.join(work, "held.dat")) or read(os.path.join(work, "held.dat")) != b"held":
        failures.append("the locked file was changed")

    # Devices, as the Linux tools treat /dev/null and /dev/ttyS0: written straight, never replaced, never made into
    # a file (nor is a temporary file named after them), never read as an input.
    # LPT9 rather than a COM port: wine maps COM1 to the machine's first serial port, which a test must not write.
    for device in ("NUL", "nul", "NUL.dat", "CON", "LPT9", "lpt9.dat", "Lpt9 .dat"):
        code, out = tools.win("tavik-level", "build", level, "-o", device, stdin=subprocess.DEVNULL)
        base = device.lower().split(".")[0].strip()
        made = [name for name in os.listdir(work) if name.lower().startswith(base)]
        if made:
            failures.append(f"-o {device}: made {made}")
        # NUL is always there; a console or port may be missing (wine without a terminal), and is then refused.
        if (code != 0 if device.upper().startswith("NUL") else code != 0 and "a device name" not in out):
            failures.append(f"-o {device}: exit {code}: {out!r}")
    for device in ("NUL", "CON", "COM1"):
        code, out = tools.win("tavik-level", "build", device, "-o", "x.dat", stdin=subprocess.DEVNULL)
        if code == 0 or "is not a regular file" not in out:
            failures.append(f"reading {device}: exit {code}: {out!r}")
    return failures


def packed_rows(depth, channels, sample):
    """128 rows of 128 pixels, each sample from sample(x, y, channel) within the depth, packed as PNG packs them."""
    rows = []
    for y in range(128):
        if depth < 8:
            bits = "".join(format(sample(x, y, 0), f"0{depth}b") for x in range(128))
            rows.append(b"\0" + bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8)))
        else:
            width = depth // 8
            rows.append(b"\0" + b"".join(sample(x, y, c).to_bytes(width, "big") for x in range(128)
                                          for c in range(channels)))
    return zlib.compress(b"".join(rows))


def decode_images():
    end = chunk(b"IEND", b"")
    wave = lambda top: (lambda x, y, c: (x * 37 + y * 11 + c * 101) % (top + 1))
    palette = chunk(b"PLTE", bytes((i * 7 % 256, i * 13 % 256, 255 - i) for i in range(256) for _ in [0])
                    if False else b"".join(bytes((i * 7 % 256, i * 13 % 256, 255 - i)) for i in range(256)))
    images = {
        "grey1": (header(depth=1, colour=0), packed_rows(1, 1, wave(1)), b""),
        "grey4": (header(depth=4, colour=0), packed_rows(4, 1, wave(15)), b""),
        "grey8": (header(depth=8, colour=0), packed_rows(8, 1, wave(255)), b""),
        "grey16": (header(depth=16, colour=0), packed_rows(16, 1, wave(65535)), b""),
        "grey8-trns": (header(depth=8, colour=0), packed_rows(8, 1, wave(255)), chunk(b"tRNS", b"\0\x25")),
        "grey-alpha8": (header(depth=8, colour=4), packed_rows(8, 2, wave(255)), b""),
        "grey-alpha16": (header(depth=16, colour=4), packed_rows(16, 2, wave(65535)), b""),
        "palette8": (header(depth=8, colour=3), packed_rows(8, 1, wave(255)),
                     palette + chunk(b"tRNS", bytes(range(0, 256, 2)))),
        "palette4": (header(depth=4, colour=3), packed_rows(4, 1, wave(15)), palette),
        "rgb16": (header(depth=16, colour=2), packed_rows(16, 3, wave(65535)), b""),
        "rgb8-trns": (header(depth=8, colour=2), packed_rows(8, 3, wave(255)), chunk(b"tRNS", b"\0\x25\0\x86\0\xe7")),
        "rgba8": (header(depth=8, colour=6), packed_rows(8, 4, wave(255)), b""),
        "rgba16": (header(depth=16, colour=6), packed_rows(16, 4, wave(65535)), b""),
        "rgb8-gamma": (header(depth=8, colour=2), packed_rows(8, 3, wave(255)), chunk(b"gAMA", struct.pack(">I", 100000))),
    }
    return {name: png(head, extra, chunk(b"IDAT", data), end) for name, (head, data, extra) in images.items()}


def case_decode(tools):
    if not tools.linux:
        print("SKIPPED: no Linux build to compare the decoded images with")
        return []
    for name, data in decode_images().items():
        with open(os.path.join(tools.work, name + ".png"), "wb") as f:
            f.write(data)

    def judge(name):
        win = tools.win("tavik-pack", "build", name + ".png", "-o", name + ".win")
        lin = tools.lin("tavik-pack", "build", name + ".png", "-o", name + ".lin")
        made = [os.path.join(tools.work, name + ending) for ending in (".win", ".lin")]
        if win[0] != 0 or lin[0] != 0 or not all(os.path.exists(path) for path in made):
            return [f"{name}: Windows {win!r}, Linux {lin!r}"]
        return [] if read(made[0]) == read(made[1]) else [f"{name}: the Windows pack is not the Linux one"]

    failures = []
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        for found in pool.map(judge, decode_images()):
            failures += found
    return failures


def case_full_disk(tools):
    small = os.path.join(tools.work, "small")
    os.makedirs(small)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", small], capture_output=True)
    if mounted.returncode != 0:
        print("SKIPPED: no small file system can be mounted here: " + mounted.stderr.decode(errors="replace").strip())
        return []
    failures = []
    try:
        code, out = tools.win("tavik-pack", "extract", "--built-in", "textures")
        with open(os.path.join(small, "pack.bin"), "wb") as f:
            f.write(b"the old pack")
        images = [os.path.join("textures", f"slot-{slot:02d}.png") for slot in range(16)]
        code, out = tools.win("tavik-pack", "build", *images, "-o", os.path.join(small, "pack.bin"))
        if code != 1 or "the disk is full" not in out:
            failures.append(f"a pack on a full disk: exit {code}: {out!r}")
        if read(os.path.join(small, "pack.bin")) != b"the old pack":
            failures.append("the old pack was changed")
        if sorted(os.listdir(small)) != ["pack.bin"]:
            failures.append(f"left on the full disk: {sorted(os.listdir(small))}")
    finally:
        subprocess.run(["umount", small], capture_output=True)
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--case", required=True, choices=["campaign", "render", "refusals", "safety", "decode", "full_disk"])
    parser.add_argument("wine_run")
    parser.add_argument("prefix")
    parser.add_argument("windows_build")
    parser.add_argument("linux_build", nargs="?", default="")
    a = parser.parse_args()
    work = tempfile.mkdtemp(prefix="tavik_toolkit_")
    tools = Tools(os.path.abspath(a.wine_run), os.path.abspath(a.prefix), os.path.abspath(a.windows_build),
                  os.path.abspath(a.linux_build) if a.linux_build else "", work)

    def win_cmd(line):
        code, out = run_captured([tools.wine_run, tools.prefix, "cmd", "/c", line], work)
        return code, out.decode("latin-1").replace("\r\n", "\n")

    tools.win_cmd = win_cmd
    tools.short_name = lambda name: short_name(tools, name)
    try:
        failures = globals()["case_" + a.case](tools)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print(f"{a.case}: all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
