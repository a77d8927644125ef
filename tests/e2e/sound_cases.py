#!/usr/bin/env python3
"""Sound cases for the real tavik under Xvfb, on the runner of run_tavik.py, with SDL's disk audio driver writing
what the game plays to a file in the working directory:

  effects  the built-in level with an effect file for each weapon, each of its own loudness: nothing is heard
           before a shot; Ctrl fires the pistol and its file, and only it, starts within a few ticks of the press;
           after 1 the knife's; the picture's muzzle flash and the sound come from the same press
  music    a level file with its music under assets/sounds/music/: the music is heard from the start and goes on
           past its own length (it loops)
  volume   Volume=50 and MusicVolume=50 in project.tavikproj: the pistol comes out half as loud, the music a
           quarter
  scene    the sample campaign without its music: the first level's scene plays its looping hum.wav
"""

import os
import shutil
import struct
import sys
import time

import run_tavik
from gameplay_cases import gameplay_level
from run_tavik import CLIENT_HEIGHT, CLIENT_WIDTH

RATE = 22050  # the effect files' rate
OUT_RATE = 44100  # the device's, two channels of 16 bits
LEVELS = {"pistol.wav": 6000, "knife.wav": 2500, "shotgun.wav": 11000}
EFFECT_SECONDS = 0.8  # the effect files' length


def device_samples(seconds):
    """How many of the device's samples (both channels) make that long."""
    return int(OUT_RATE * 2 * seconds)


def tone_wav(level, seconds):
    """A mono 16-bit WAV holding a constant level: how loud it comes out tells which file played."""
    frames = int(RATE * seconds)
    data = struct.pack("<h", level) * frames
    return (struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 1, 1, RATE, RATE * 2, 2,
                        16, b"data", len(data)) + data)


class SoundRun(run_tavik.Run):
    def environment(self):
        env = super().environment()
        env["SDL_AUDIODRIVER"] = "disk"
        env["SDL_DISKAUDIOFILE"] = os.path.join(self.work, "audio.raw")
        return env

    def write_sound(self, name, data):
        path = os.path.join(self.work, "assets", "sounds", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def written(self):
        """The samples the device has taken so far (both channels)."""
        path = os.path.join(self.work, "audio.raw")
        return os.path.getsize(path) // 2 if os.path.exists(path) else 0

    def samples(self, start):
        # The device is opened by the first sound: no file until then.
        path = os.path.join(self.work, "audio.raw")
        if not os.path.exists(path):
            return ()
        with open(path, "rb") as f:
            f.seek(start * 2)
            data = f.read()
        return struct.unpack(f"<{len(data) // 2}h", data[: len(data) // 2 * 2])

    def loudest(self, start):
        return max((abs(s) for s in self.samples(start)), default=0)

    def first_loud(self, start, level):
        for i, s in enumerate(self.samples(start)):
            if abs(s) >= level:
                return start + i
        return None

    def played(self, seconds, what, since=0):
        """Waits until the device has taken seconds of samples since the sample since: the device's own clock,
        which a loaded machine keeps as it keeps the game's, not the driver's."""
        return self.wait_until(lambda: self.written() >= since + device_samples(seconds),
                               f"{what}: the device did not take {seconds} s of samples")

    def shot(self, what, key, expected, scale=1.0):
        """Presses the key; the expected file's level must be what comes out, starting soon after the press.
        Returns the sample where it started, or None."""
        # The weapon and its counts, in the lower half of the picture: the knife's swing shows for a few ticks
        # only, so the window is read as often as it can be, and no more of it than that.
        def lower_half():
            return self.x11.picture(self.window, CLIENT_WIDTH, CLIENT_HEIGHT // 2, 0, CLIENT_HEIGHT // 2)[0]
        before = lower_half()
        at_press = self.written()
        self.tool("xdotool", "keydown", key)
        deadline = time.monotonic() + run_tavik.PRESS_WAIT
        changed = False
        while not changed and time.monotonic() < deadline:
            changed = lower_half() != before
        # The samples the device had taken when the window showed the press: the engine took the key by then.
        at_seen = self.written() if changed else at_press
        self.tool("xdotool", "keyup", key)
        # Long enough past the press for a sound started within the half second below to show its level.
        self.played(0.75, what, since=at_press)
        level = int(LEVELS[expected] * scale)
        start = self.first_loud(at_press, level * 9 // 10)
        if not self.expect(start is not None, f"{what}: {expected} was not heard after the press"):
            return None
        # The sound starts after the tick that took the press, within the device's buffer, and before the frame
        # that shows the press is read from the window. Half a second from that reading is far more than that and
        # far less than the file's own length, which a sound started by anything but this press would not fit in.
        # It is counted from the frame, not from the key going down: an engine starved of the processor takes the
        # key late, and that is no fault of the sound's.
        delay = (start - at_seen) / (OUT_RATE * 2)
        run_tavik.log(f"{what}: {expected} heard {(start - at_press) / (OUT_RATE * 2) * 1000:.0f} ms after the key "
                      f"went down, {delay * 1000:.0f} ms after the window showed the press")
        self.expect(delay < 0.5, f"{what}: {expected} started {delay:.2f} s after the window showed the press")
        loudest = self.loudest(at_press)
        self.expect(abs(loudest - level) < level // 10 + 300,
                    f"{what}: the loudest sound was {loudest}, {expected} alone is {level}: another file played, "
                    "or the volume was not applied")
        self.expect(changed, f"{what}: the press showed nothing")
        return start

    def case_effects(self):
        for name, level in LEVELS.items():
            self.write_sound(name, tone_wav(level, EFFECT_SECONDS))
        self.start_xvfb()
        self.start_tavik([])
        window = self.wait_for_window()
        self.focus(window)
        # Half a second in which nothing may be heard: a silence, the thing checked, not a wait.
        time.sleep(0.5)
        self.expect(self.loudest(0) == 0, "something was heard before the first shot")
        # The first effect opens the device: the first shot's delay counts from the device's first sample.
        pistol = self.shot("Ctrl", "ctrl", "pistol.wav")
        # The knife must be heard alone: the device plays the pistol's file to its end first.
        if pistol is not None:
            self.played(EFFECT_SECONDS + 0.1, "the pistol's sound to its end", since=pistol)
        self.press_seen("1")
        self.shot("1 then Ctrl", "ctrl", "knife.wav")
        self.quit_with_menu()

    def case_music(self):
        os.makedirs(os.path.join(self.work, "assets"), exist_ok=True)
        with open(os.path.join(self.work, "assets", "crypt.dat"), "wb") as f:
            f.write(gameplay_level([], []))
        self.write_sound(os.path.join("music", "crypt.wav"), tone_wav(4000, 0.3))
        self.start_xvfb()
        self.start_tavik(["crypt.dat"])
        window = self.wait_for_window()
        self.focus(window)
        # Well past the file's 0.3 s: the music still plays.
        self.played(1.5, "the music")
        tail = self.samples(max(0, self.written() - OUT_RATE // 5))
        loudest = max((abs(s) for s in tail), default=0)
        self.expect(abs(loudest - 4000) < 500, f"the level's music is not heard looping: the loudest is {loudest}")
        self.quit_with_menu()

    def case_volume(self):
        self.write_sound("pistol.wav", tone_wav(LEVELS["pistol.wav"], EFFECT_SECONDS))
        self.write_sound(os.path.join("music", "crypt.wav"), tone_wav(8000, 0.3))
        os.makedirs(os.path.join(self.work, "assets"), exist_ok=True)
        with open(os.path.join(self.work, "assets", "crypt.dat"), "wb") as f:
            f.write(gameplay_level([], []))
        with open(os.path.join(self.work, "project.tavikproj"), "w") as f:
            f.write("Volume=50\nMusicVolume=50\n")
        self.start_xvfb()
        self.start_tavik(["crypt.dat"])
        window = self.wait_for_window()
        self.focus(window)
        self.played(1.0, "the music")
        tail = self.samples(max(0, self.written() - OUT_RATE // 5))
        loudest = max((abs(s) for s in tail), default=0)
        self.expect(abs(loudest - 2000) < 400, f"the music at a quarter should peak near 2000, it peaks at {loudest}")
        # The music's quarter under the pistol's half.
        LEVELS["pistol.wav+music"] = LEVELS["pistol.wav"] // 2 + 2000
        self.shot("Ctrl at half volume", "ctrl", "pistol.wav+music")
        self.quit_with_menu()

    def case_scene(self):
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
        shutil.copytree(source, os.path.join(self.work, "assets"))
        shutil.rmtree(os.path.join(self.work, "assets", "sounds", "music"))
        self.start_xvfb()
        self.start_tavik([])
        window = self.wait_for_window()
        self.focus(window)
        # hum.wav peaks at 12230 and loops: once the device plays (its start takes a moment, longer on a busy
        # machine and under wine), every half second of it holds that peak. Waited for, not slept on.
        deadline = time.monotonic() + 15
        loudest = 0
        while time.monotonic() < deadline:
            tail = self.samples(max(0, self.written() - OUT_RATE // 2))
            loudest = max((abs(s) for s in tail), default=0)
            if abs(loudest - 12230) < 1500:
                break
            time.sleep(0.2)
        self.expect(abs(loudest - 12230) < 1500, f"the scene's hum.wav should be heard, the loudest is {loudest}")
        # Tab skips the scene, which takes the letterbox away: held until it shows, as a short press can fall
        # between two of a loaded machine's frames and leave the scene, and no pause menu, on.
        self.press_seen("Tab")
        self.quit_with_menu()


if __name__ == "__main__":
    sys.exit(run_tavik.main(SoundRun))
