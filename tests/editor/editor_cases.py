#!/usr/bin/env python3
"""The real tavik-edit under Xvfb, driven with the keyboard path: paint and save, the view against tavik-render,
recovery after SIGKILL, the question before quitting. Exit status 0 when the case passes."""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_driver  # noqa: E402

HEADER = 38


def grid_offset(x, y):
    return HEADER + y * 32 + x


class Case:
    def __init__(self, options):
        self.o = options
        self.e = editor_driver.Editor(options.editor)
        self.assets = os.path.join(self.e.folder, "assets")
        os.makedirs(os.path.join(self.assets, "textures"))
        for name in ("hall.dat", "map.dat", "vault.dat", "end.dat"):
            shutil.copy(os.path.join(options.source, "assets", name), self.assets)
        shutil.copy(os.path.join(options.source, "assets", "textures", "texturepack.bin"),
                    os.path.join(self.assets, "textures"))
        self.level = os.path.join(self.assets, "hall.dat")
        with open(self.level, "rb") as f:
            self.original = f.read()

    def check(self, condition, what):
        if not condition:
            raise editor_driver.Failure(what + "\neditor said:\n" + self.e.errors())

    def read_level(self):
        with open(self.level, "rb") as f:
            return f.read()

    def engine_accepts(self, path):
        out = subprocess.run([self.o.check, path], capture_output=True, text=True)
        self.check(out.returncode == 0 and ": ok (version 5" in out.stdout, f"tavik-check: {out.stdout}{out.stderr}")

    # The keyboard path from the player's start (2, 2): three cells of the wall row above it painted with kinds
    # 2, 2 and 12 (C), in sight on the left of the start's view, which still shows the floor, the ceiling and the
    # door ahead.
    PAINTED = {(2, 1): 2, (3, 1): 2, (4, 1): 12}

    def paint(self):
        self.e.keys("Up", "2", "space", "Right", "space", "Right", "c", "space")

    def expected_bytes(self):
        expected = bytearray(self.original)
        for (x, y), kind in self.PAINTED.items():
            expected[grid_offset(x, y)] = kind
        return bytes(expected)

    def case_paint_save(self):
        self.e.start(self.level)
        self.paint()
        self.check(self.read_level() == self.original, "the level changed before it was saved")
        self.e.keys("ctrl+s")
        self.e.wait_for("tavik-edit: saved " + self.level)
        self.engine_accepts(self.level)
        saved = self.read_level()
        self.check(saved == self.expected_bytes(),
                   "the saved file is not the original with the three cells painted: differences at " +
                   str([i for i in range(min(len(saved), len(self.original)))
                        if saved[i] != self.expected_bytes()[i]][:10]) + f", sizes {len(saved)} {len(self.original)}")
        leftovers = [n for n in os.listdir(self.assets) if n not in ("hall.dat", "map.dat", "vault.dat", "end.dat",
                                                                     "textures")]
        self.check(not leftovers, f"files left beside the level: {leftovers}")
        # Undo goes back past the save: the title says changed, and a second save gives back the original bytes.
        self.e.keys("ctrl+z", "ctrl+z", "ctrl+z", "ctrl+s")
        self.e.wait_for("tavik-edit: saved " + self.level, times=2)
        self.check(self.read_level() == self.original, "three undos and a save did not give back the original file")

    def case_view_matches_render(self):
        self.e.start(self.level)
        self.paint()
        self.e.keys("ctrl+s")
        self.e.wait_for("tavik-edit: saved")
        # Straight after the edits: F12 writes the engine's frame of the level as it stands, not an older one.
        self.e.keys("F12")
        self.e.wait_for("editor-view.bmp")
        shot = os.path.join(self.assets, "editor-view.bmp")
        rendered = os.path.join(self.e.folder, "render.bmp")
        out = subprocess.run([self.o.render, self.level, "--out", rendered], capture_output=True, text=True)
        self.check(out.returncode == 0, f"tavik-render failed: {out.stderr}")
        with open(shot, "rb") as f:
            view = f.read()
        with open(rendered, "rb") as f:
            reference = f.read()
        self.check(len(view) == 307254, f"editor-view.bmp has {len(view)} bytes, not the screenshot's 307254")
        # The engine's own screenshot header (F12 in the game), then the frame as tavik-render draws it.
        engine_header = (b"BM" + (307254).to_bytes(4, "little") + bytes(4) + (54).to_bytes(4, "little") +
                         (40).to_bytes(4, "little") + (320).to_bytes(4, "little") + (-240).to_bytes(4, "little", signed=True) +
                         (1).to_bytes(2, "little") + (32).to_bytes(2, "little") + bytes(4) +
                         (307200).to_bytes(4, "little") + bytes(16))
        self.check(view[:54] == engine_header, "editor-view.bmp's header is not the engine's screenshot header")
        self.check(view[54:] == reference[54:], "the editor's view differs from tavik-render's frame of the saved level")
        # The painted wall stands right in front of the start: the frame is not the one of the unchanged level.
        original = os.path.join(self.e.folder, "original.dat")
        with open(original, "wb") as f:
            f.write(self.original)
        os.makedirs(os.path.join(self.e.folder, "textures"), exist_ok=True)
        shutil.copy(os.path.join(self.assets, "textures", "texturepack.bin"), os.path.join(self.e.folder, "textures"))
        before = os.path.join(self.e.folder, "before.bmp")
        subprocess.run([self.o.render, original, "--out", before], check=True, capture_output=True)
        with open(before, "rb") as f:
            self.check(f.read() != view, "the view did not change with the painted cells")

    def case_recovery(self):
        self.e.start(self.level)
        self.paint()
        self.e.wait_for("tavik-edit: autosaved " + self.level + ".recovery")
        self.e.kill()
        self.check(self.read_level() == self.original, "the autosave wrote over the level")
        self.check(os.path.exists(self.level + ".recovery"), "no recovery file beside the level")
        self.e.start(self.level)
        self.e.wait_for("tavik-edit: offering " + self.level + ".recovery")
        self.e.keys("Return")
        self.e.wait_for("tavik-edit: restored")
        self.e.keys("ctrl+s")
        self.e.wait_for("tavik-edit: saved " + self.level)
        self.check(self.read_level() == self.expected_bytes(), "the restored and saved level lacks the painted cells")
        self.check(not os.path.exists(self.level + ".recovery"), "the recovery file stayed after the save")

    def case_quit_asks(self):
        self.e.start(self.level)
        self.paint()
        self.e.keys("ctrl+q")
        self.check(not self.e.ended(1.5), "Ctrl+Q with unsaved changes quit without asking")
        self.e.keys("n")
        self.check(self.e.ended(10), "the editor did not end after 'don't save'")
        self.check(self.e.process.returncode == 0, f"exit code {self.e.process.returncode}")
        self.check(self.read_level() == self.original, "'don't save' changed the level")
        # Unchanged, Ctrl+Q quits at once.
        self.e.start(self.level)
        self.e.keys("ctrl+q")
        self.check(self.e.ended(10), "Ctrl+Q on an unchanged level did not quit")

    def case_test_play(self):
        self.e.start(self.level)
        self.paint()
        self.e.keys("F5")
        self.e.wait_for("tavik-edit: test-play: started")
        line = [l for l in self.e.errors().splitlines() if "test-play: started" in l][-1]
        words = line.split()
        engine, played, pid = words[3], words[4], int(words[-1].rstrip(")"))
        self.check(os.path.basename(engine) == "tavik", f"test-play started {engine}, not tavik")
        self.check(played.startswith("/tmp/") and played.endswith("/hall.dat"), f"played {played}")
        with open(played, "rb") as f:
            self.check(f.read() == self.expected_bytes(), "the test-play level is not the level in the editor")
        # The line comes once the game's process is there; until it has started the engine it shows the
        # editor's command line.
        def command_line():
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    return f.read().split(b"\0")
            except OSError:
                return []
        self.e.wait_until(lambda: os.path.basename(command_line()[0].decode()) == "tavik",
                          f"process {pid} did not come to run tavik: {command_line()}")
        self.check(command_line()[1].decode() == played, "tavik does not play the test file")
        self.check(self.read_level() == self.original, "test-play changed the level file")
        # A game that ends on a signal is reported in a message box, which Enter closes.
        os.kill(pid, 9)
        self.e.wait_for("The test-play ended with exit code -1.")
        # The game's window had the focus; without a window manager nobody gives it back to the editor.
        self.e.xdotool("windowfocus", "--sync", self.e.window)
        self.e.keys("Return")
        # A level the engine would refuse is not played, and the window says why.
        self.e.keys("Down", "a", "space", "F5")
        self.e.wait_for("Test-play refused: the engine would refuse this level.")
        self.check(self.e.errors().count("test-play: started") == 1, "a refused level was played")
        self.e.keys("Return", "ctrl+z")
        # Shift+F5 starts from the 3D camera: put it (Alt+click) in the corner wall, and the start is refused.
        # Shift+F5 is taken as it comes, the click in the frame after: the camera's line below the view shows
        # the click taken before the key goes.
        camera_line = (950, 558, 1130, 576)
        before = self.e.region(*camera_line)
        self.e.click(178 + 10, 50 + 10, modifiers=("alt",))
        self.e.wait_until(lambda: self.e.region(*camera_line) != before,
                          "the camera's line below the view did not change after Alt+click on the map")
        self.e.keys("shift+F5")
        self.e.wait_for("the 3D camera stands in cell (0, 0)")
        self.check(self.e.errors().count("test-play: started") == 1, "a start in a wall was played")

    def case_open_and_save_as(self):
        self.e.start(self.level)
        self.e.wait_for("tavik-edit: opened " + self.level)
        # Ctrl+O: a name typed without a folder opens that level in the level's folder.
        # Typed and confirmed at once, as a quick hand does: nothing may be lost while the dialog opens.
        self.e.keys("ctrl+o")
        self.e.type("map.dat")
        self.e.keys("Return")
        self.e.wait_for("tavik-edit: opened " + os.path.join(self.assets, "map.dat"))
        self.e.keys("Right", "2", "space")
        # Ctrl+Shift+S: a new name saves the text form beside it, the .dat untouched.
        self.e.keys("ctrl+shift+s")
        self.e.type("copy.txt")
        self.e.keys("Return")
        copy = os.path.join(self.assets, "copy.txt")
        self.e.wait_for("tavik-edit: saved " + copy)
        with open(copy) as f:
            text = f.read()
        self.check("[grid]" in text and "version 5" in text, "copy.txt is not the text form of the level")
        with open(os.path.join(self.assets, "map.dat"), "rb") as f, \
                open(os.path.join(self.o.source, "assets", "map.dat"), "rb") as g:
            self.check(f.read() == g.read(), "save as changed the level it came from")
        # The recent files remember both levels, the newest first.
        with open(os.path.join(self.e.env["XDG_CONFIG_HOME"], "tavik-edit", "recent.txt")) as f:
            recent = f.read().split()
        self.check(recent[:3] == [copy, os.path.join(self.assets, "map.dat"), self.level], f"recent files: {recent}")

    def engine_pid(self):
        with open(f"/proc/{self.e.process.pid}/task/{self.e.process.pid}/children") as f:
            for child in f.read().split():
                with open(f"/proc/{child}/cmdline", "rb") as g:
                    if b"--preview:" in g.read():
                        return int(child)
        raise editor_driver.Failure("no engine runs for the view")

    def case_recovery_exact(self):
        # Work undone back to the file is not offered; an untitled level's work is offered to the next editor that
        # starts on a new level, and two untitled editors never share one file.
        self.e.start(self.level)
        self.paint()
        self.e.wait_for("tavik-edit: autosaved " + self.level + ".recovery")
        self.e.keys("ctrl+z", "ctrl+z", "ctrl+z")
        self.e.wait_until(lambda: not os.path.exists(self.level + ".recovery"),
                          "work undone back to the file kept its recovery file")
        self.e.kill()
        # The offer is made while the level opens, before the first frame start() waits for.
        self.e.start(self.level)
        self.e.wait_for("tavik-edit: opened " + self.level)
        self.check("offering" not in self.e.errors(), "an undone edit was offered as lost work")
        self.e.kill()
        self.e.start()
        self.paint()
        self.e.wait_for("tavik-edit: autosaved ")
        first = [l for l in self.e.errors().splitlines() if "autosaved" in l][-1].split()[-1]
        self.check("untitled-" in first and first.endswith(".recovery"), f"untitled work went to {first}")
        self.e.kill()
        self.e.start()
        self.e.wait_for("tavik-edit: offering " + first)
        # Not now: the offer is kept, and this editor's own untitled work goes to a file of its own.
        self.e.keys("Escape")
        self.e.keys("Right", "Right", "Right", "3", "space")
        self.e.wait_for("tavik-edit: autosaved ")
        second = [l for l in self.e.errors().splitlines() if "autosaved" in l][-1].split()[-1]
        self.check(second != first and os.path.exists(first), f"the second untitled editor wrote {second} over {first}")
        self.e.kill()
        self.e.start()
        self.e.wait_for("tavik-edit: offering " + second)
        self.e.keys("Return")
        self.e.wait_for("tavik-edit: restored " + second)
        # The other untitled work stays for a later start rather than being taken over by this one.
        self.check(os.path.exists(first), "restoring one untitled level's work lost the other's")

    def case_changed_on_disk(self):
        self.e.start(self.level)
        drawn = self.e.edits_drawn()
        self.paint()
        self.e.wait_until(lambda: self.e.edits_drawn() > drawn, "the painted cells were not drawn")
        # Another editor's save, of the same size, between this editor's open and its save. The editor also looks
        # at its file once a second, and on a loaded machine, where the Ctrl+S comes late, that look would find the
        # change first: the file is replaced and the key sent while the editor is stopped, so that the key, which
        # it takes before its next look, is what finds it.
        theirs = bytearray(self.original)
        theirs[grid_offset(5, 5)] = 3
        with open(self.level + ".theirs", "wb") as f:
            f.write(theirs)
        os.kill(self.e.process.pid, signal.SIGSTOP)
        try:
            os.replace(self.level + ".theirs", self.level)
            self.e.keys("ctrl+s")
        finally:
            os.kill(self.e.process.pid, signal.SIGCONT)
        self.e.wait_for("changed on disk since it was opened or saved here: asking")
        self.check(self.read_level() == bytes(theirs), "the save went over the other editor's file without asking")
        self.e.keys("o")
        self.e.wait_for("tavik-edit: saved " + self.level)
        self.check(self.read_level() == self.expected_bytes(), "overwrite did not save this editor's level")
        # A change noticed while nobody saves (a checkout): reload takes the file as it is on disk.
        time.sleep(1.2)
        os.replace(self.level, self.level + ".mine")
        with open(self.level, "wb") as f:
            f.write(theirs)
        self.e.wait_for("changed on disk: offering to reload it")
        self.e.keys("r")
        self.e.wait_for("tavik-edit: opened " + self.level, times=2)
        self.e.keys("ctrl+s")
        self.e.wait_for("tavik-edit: saved " + self.level, times=2)
        self.check(self.read_level() == bytes(theirs), "the reloaded level is not the file on disk")

    def case_engine_restart(self):
        self.e.start(self.level)
        self.paint()
        self.e.keys("ctrl+s")
        self.e.wait_for("tavik-edit: saved")
        old = self.engine_pid()
        os.kill(old, 9)
        # F12 is to come after the engine has ended: gone, or a zombie the editor has not yet reaped.
        def ended():
            try:
                with open(f"/proc/{old}/stat") as f:
                    return f.read().rsplit(")", 1)[1].split()[0] == "Z"
            except OSError:
                return True
        self.e.wait_until(ended, f"the view's engine (process {old}) did not end on SIGKILL")
        # F12 after the engine died: a new engine, its frame of the level as it stands, and only then "wrote".
        self.e.keys("F12")
        self.e.wait_for("editor-view.bmp")
        said = self.e.errors()
        self.check("was started again" in said and said.index("was started again") < said.index("editor-view.bmp"),
                   "F12 wrote before the view's engine was started again")
        self.check(self.engine_pid() != old, "no new engine runs")
        rendered = os.path.join(self.e.folder, "render.bmp")
        out = subprocess.run([self.o.render, self.level, "--out", rendered], capture_output=True, text=True)
        self.check(out.returncode == 0, f"tavik-render failed: {out.stderr}")
        with open(os.path.join(self.assets, "editor-view.bmp"), "rb") as f, open(rendered, "rb") as g:
            self.check(f.read()[54:] == g.read()[54:], "the shot is not the new engine's frame of the saved level")
        # The note is shown over the view.
        self.e.screenshot(os.path.join(self.e.folder, "restarted.png"))

    def case_autosave_fails(self):
        # An untitled level's recovery folder cannot be made (a file is in its way): every autosave fails, and
        # is tried again ever later.
        blocked = os.path.join(self.e.folder, "blocked")
        with open(blocked, "w") as f:
            f.write("in the way")
        self.e.env["XDG_CACHE_HOME"] = os.path.join(blocked, "cache")
        self.e.start()
        self.paint()
        self.e.wait_for("tavik-edit: autosave failed")
        self.e.wait_for("cannot be autosaved")
        time.sleep(8)
        tries = self.e.errors().count("tavik-edit: autosave failed")
        self.check(tries <= 4, f"{tries} autosaves failed in 8 seconds")

    def case_title_follows(self):
        self.e.start(self.level)
        def title():
            return subprocess.run(["xdotool", "getwindowname", self.e.window], env=self.e.env, capture_output=True,
                                  text=True).stdout
        # The keyboard's paint and the pencil's stroke (committed when the button is let go) each show in the
        # title as the editor takes them, which a loaded machine does late: each is waited for.
        self.e.keys("Up", "2", "space")
        self.e.wait_until(lambda: "(changed)" in title(),
                          lambda: f"the window's title after a paint with the keyboard: {title()!r}")
        self.e.keys("ctrl+z")
        self.e.wait_until(lambda: "(changed)" not in title(),
                          lambda: f"the window's title after its undo: {title()!r}")
        self.e.click(178 + 21 * 6 + 10, 50 + 21 * 2 + 10)  # a floor cell of the first room
        self.e.wait_until(lambda: "(changed)" in title(),
                          lambda: f"the window's title after a paint with the mouse: {title()!r}")

    # The map's cells and the record panel's tabs at the fixed 1600 by 900 layout (as scripts/editor-screenshots).
    MAP_X, MAP_Y, CELL = 178, 50, 21
    OBJECTS_TAB = (979, 640)

    # "Keys: map" at the start of the status line at the window's foot.
    KEYS_WORDS = (0, 882, 62, 898)

    def cell(self, x, y):
        return self.MAP_X + x * self.CELL + self.CELL // 2, self.MAP_Y + y * self.CELL + self.CELL // 2

    def click_edit(self, x, y, what):
        """A click that edits, waited for until the window showing the edit is presented: a key that comes
        after it is taken as it arrives, the click only in the frame after."""
        drawn = self.e.edits_drawn()
        self.e.click(x, y)
        self.e.wait_until(lambda: self.e.edits_drawn() > drawn, f"{what} was not drawn")

    def saved_level(self):
        self.e.keys("ctrl+s")
        self.e.wait_for("tavik-edit: saved " + self.level)
        return self.read_level()

    def case_focus_keys(self):
        # A click on a panel takes the keys from the map: painting keys then paint nothing. Esc gives them back
        # without a click that paints. F6 gives them to the 3D view (Right turns its camera, Space paints nothing)
        # and twice more round the panels to the map again.
        self.e.start(self.level)
        # The keys after the click must find it taken: the status line then no longer says "Keys: map".
        map_keys = self.e.region(*self.KEYS_WORDS)
        self.e.click(*self.OBJECTS_TAB)
        self.e.wait_until(lambda: self.e.region(*self.KEYS_WORDS) != map_keys,
                          "the status line still said 'Keys: map' after a click on the Objects tab")
        self.e.keys("Up", "2", "space")
        self.e.keys("Escape", "Up", "2", "space")
        self.e.keys("F6", "Right", "space")
        self.e.keys("F6", "F6", "Right", "space")
        # The right button places no object, light or exit: a stray click adds nothing. A click gives the keys to
        # the panels at once and the map takes them back in the frame after: the tool's key waits for that.
        for tool, x in (("o", 12), ("t", 13), ("x", 14)):
            self.e.wait_until(lambda: self.e.region(*self.KEYS_WORDS) == map_keys,
                              f"the status line did not come back to 'Keys: map' before {tool!r}")
            self.e.keys(tool)
            self.e.click(*self.cell(x, 3), button=3)
        self.e.wait_until(lambda: self.e.region(*self.KEYS_WORDS) == map_keys,
                          "the status line did not come back to 'Keys: map' after the last right click")
        saved = self.saved_level()
        expected = bytearray(self.original)
        expected[grid_offset(2, 1)] = 2
        expected[grid_offset(3, 1)] = 2
        self.check(saved == bytes(expected), "after Esc and F6 the map's keys did not paint (2, 1) and (3, 1) only, "
                   "or a right click placed a record: "
                   "differences at " + str([i for i in range(min(len(saved), len(expected)))
                                            if saved[i] != expected[i]][:10]))

    def case_zoom_pan(self):
        # "=" zooms the map by 1.5 about its middle, Ctrl+Right pans it four cells: the same point of the window
        # is then another cell. The pencil paints (20, 16), then (24, 16), where unzoomed it would paint (22, 16).
        self.e.start(self.level)
        self.e.keys("equal", "p", "3")
        self.click_edit(*self.cell(22, 16), "the pencil's cell on the zoomed map")
        self.e.keys("ctrl+Right")
        self.click_edit(*self.cell(22, 16), "the pencil's cell on the panned map")
        saved = self.saved_level()
        expected = bytearray(self.original)
        expected[grid_offset(20, 16)] = 3
        expected[grid_offset(24, 16)] = 3
        self.check(saved == bytes(expected), "the zoomed and panned map did not paint (20, 16) and (24, 16): "
                   "differences at " + str([i for i in range(min(len(saved), len(expected)))
                                            if saved[i] != expected[i]][:10]))

    def case_copy_paste(self):
        # The first room's medkit and ammunition with their cells, copied by the select tool and pasted under the
        # mouse in the big room: the saved level holds two more objects, on the cells the mouse showed.
        self.e.start(self.level)
        objects = self.original[16] | self.original[17] << 8
        self.e.keys("m")
        self.e.drag(*self.cell(8, 2), *self.cell(10, 2))
        # Ctrl+C is taken as it comes, the drag in the frames it is drawn in: the selection's yellow edge on
        # cell (10, 2)'s right side shows the drag's end taken.
        edge = self.MAP_X + 11 * self.CELL, self.MAP_Y + 2 * self.CELL + 8
        def selected_to_the_end():
            row = self.e.region(edge[0] - 4, edge[1], edge[0] + 1, edge[1] + 1)[0]
            return b"\xff\xff\x00" in [row[i:i + 3] for i in range(0, len(row), 3)]
        self.e.wait_until(selected_to_the_end, "the selection dragged over (8, 2) to (10, 2) was not drawn to its end")
        self.e.keys("ctrl+c")
        # The paste goes where the map last saw the pointer: its tooltip by the pointer shows the move taken.
        # The editor draws a hover's tooltip in a later frame, which a small move brings.
        x, y = self.cell(18, 15)
        tooltip = (x + 25, y + 3, x + 125, y + 28)
        before = self.e.region(*tooltip)
        self.e.xdotool("mousemove", "--window", self.e.window, str(x), str(y))
        self.e.wait_until(lambda: self.e.region(*tooltip) != before, "no tooltip showed by the pointer on (18, 15)",
                          nudge=self.e.nudge_pointer)
        self.e.keys("ctrl+v")
        saved = self.saved_level()
        self.engine_accepts(self.level)
        self.check((saved[16] | saved[17] << 8) == objects + 2,
                   f"{saved[16] | saved[17] << 8} objects after the paste, not {objects + 2}")
        # The medkit stood at (544, 160) in cell (8, 2); pasted at (18, 15) it stands at (1184, 992).
        self.check(b"\xa0\x04\x00\x00\xe0\x03\x00\x00" in saved, "the pasted medkit is not at (1184, 992)")

    def glide(self, start, end, steps=8):
        """Moves the mouse as a hand does, in steps a frame or more apart."""
        x, y = start
        for i in range(1, steps + 1):
            nx = start[0] + (end[0] - start[0]) * i // steps
            ny = start[1] + (end[1] - start[1]) * i // steps
            self.e.xdotool("mousemove_relative", "--", str(nx - x), str(ny - y))
            x, y = nx, ny
            time.sleep(0.06)
        time.sleep(0.2)

    def settled(self, changed, what, seconds=editor_driver.WAIT, nudge=None):
        """Waits until changed() holds: a loaded machine draws the editor's frames late (see Editor.wait_until)."""
        self.e.wait_until(changed, what, seconds, nudge)

    def open_recent_entry(self, entry):
        """File > Open recent > entry (0 is the first), with the mouse: the pointer comes to rest on Open recent,
        whose list opens while it rests, then goes straight to the entry and clicks. The menu's rows are a line of
        the font (15 px) and 4 px apart below the bar; Open recent is the File menu's third row, and its list
        opens beside it, the list's first row level with it."""
        bar, row = 21, 19
        open_recent = bar + 8 + 7 + 2 * row
        # Where the File menu opens, below its name, and where the list opens: the map's corner beside it.
        def below():
            return self.e.region(0, bar + 2, 200, open_recent + 8)
        def beside():
            return self.e.region(220, open_recent - 8, 500, open_recent + 8)
        before_menu, before = below(), beside()
        self.e.click(15, bar // 2)
        # The click must have been drawn before the pointer moves on: moves queued with it would be taken in
        # the same frame, and the click would land where the pointer ended.
        self.settled(lambda: below() != before_menu, "the File menu did not open under a click on its name")
        self.glide((15, bar // 2), (60, open_recent), steps=3)  # only the last move lands on Open recent
        self.settled(lambda: beside() != before, "Open recent's list did not open while the pointer rested on it",
                     nudge=self.e.nudge_pointer)
        if self.o.shots:
            self.e.screenshot(os.path.join(self.o.shots, f"open-recent-{entry}.png"))
        self.e.click(300, open_recent + entry * row)

    def case_open_recent(self):
        # Each entry of the list opens its own file and the editor goes on: opening one rewrites the list the menu
        # is drawn from (newest first, the opened file at the top).
        recent = [os.path.join(self.assets, name) for name in ("vault.dat", "map.dat", "hall.dat")]
        config = os.path.join(self.e.env["XDG_CONFIG_HOME"], "tavik-edit")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "recent.txt"), "w") as f:
            f.write("".join(name + "\n" for name in recent))
        self.e.start()
        opened = []
        for entry in (1, 2, 0):
            chosen = recent[entry]
            opened.append(chosen)
            self.open_recent_entry(entry)
            self.e.wait_for("tavik-edit: opened " + chosen, times=opened.count(chosen))
            time.sleep(0.3)
            self.check(self.e.process.poll() is None, f"the editor ended with code {self.e.process.returncode}")
            recent = [chosen] + [name for name in recent if name != chosen]
            with open(os.path.join(config, "recent.txt")) as f:
                saved = f.read().split()
            self.check(saved == recent, f"the recent files are {saved}, not {recent}")

    def case_two_editors(self):
        # Two editors on one display and one user's folders: the second to open the level is told about the first.
        self.e.start(self.level)
        self.e.wait_for("tavik-edit: opened " + self.level)
        self.check("another tavik-edit" not in self.e.errors(), "the first editor was told of another one")
        first = self.e.process.pid
        said = os.path.join(self.e.folder, "second-stderr.txt")
        with open(said, "wb") as errors:
            second = subprocess.Popen([self.e.editor, self.level], cwd=self.e.folder, env=self.e.env,
                                      stdout=subprocess.DEVNULL, stderr=errors)
        try:
            wanted = f"tavik-edit: another tavik-edit (process {first}) has {self.level} open"
            deadline = time.time() + 30
            text = ""
            while time.time() < deadline and wanted not in text and second.poll() is None:
                time.sleep(0.1)
                with open(said, "rb") as f:
                    text = f.read().decode(errors="replace")
            self.check(wanted in text, f"the second editor did not say {wanted!r}; it said:\n{text}")
            self.check(second.poll() is None, f"the second editor ended with code {second.returncode}")
        finally:
            if second.poll() is None:
                second.terminate()  # SDL's quit: nothing is changed, so it ends without a question
                try:
                    second.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    second.kill()
                    second.wait()
        self.check(second.returncode == 0, f"the second editor ended with code {second.returncode}")
        self.check(self.e.process.poll() is None, "the first editor ended")

    def run(self, name):
        try:
            getattr(self, "case_" + name)()
            print(f"{name}: passed")
            return 0
        except editor_driver.Failure as failure:
            print(f"{name}: FAILED: {failure}")
            return 1
        finally:
            self.e.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--editor", required=True)
    parser.add_argument("--render", required=True)
    parser.add_argument("--check", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--case", required=True)
    parser.add_argument("--shots", help="a folder for screenshots of the steps, to look at")
    options = parser.parse_args()
    return Case(options).run(options.case)


if __name__ == "__main__":
    sys.exit(main())
