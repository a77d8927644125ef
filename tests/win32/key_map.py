#!/usr/bin/env python3
"""Checks a backend's key map under Xvfb: each X key of the shared table (tests/support/key_map_table.h) must
make the backend report exactly its virtual-key code down, and the unused keys none of them.

  key_map.py [--wineprefix PREFIX] -- PROBE [ARGUMENTS...]
      PROBE is key_probe of either build; the Windows one runs under wine, in a prefix hard-linked from PREFIX
      (each word PREFIX of the probe's command names that copy), whose server is ended afterwards

The probe prints the table with --table and, started without it, a line "keys focused=F CODE..." whenever the
set of codes it sees down changes.
"""

import os
import queue
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import run_tavik as e2e  # noqa: E402

STATE_WAIT = e2e.WAIT  # seconds a key may take to show in the probe's report; a loaded machine's wine is slow


class Options:
    keep = False


def read_table(probe):
    done = subprocess.run(probe + ["--table"], capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise e2e.Failure(f"the probe's --table failed with code {done.returncode}: {done.stderr.strip()}")
    rows = [line.split(" ", 1) for line in done.stdout.splitlines() if " " in line]
    if not rows:
        raise e2e.Failure("the probe printed no table")
    return [(None if code == "none" else int(code, 16), key) for code, key in rows]


class Probe:
    def __init__(self, command, env):
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True)
        self.lines = queue.Queue()
        self.state = None
        threading.Thread(target=self.pump, daemon=True).start()

    def pump(self):
        for line in self.process.stdout:
            self.lines.put(line.strip())

    def wait_for(self, wanted, seconds):
        """Waits until the reported state equals wanted; returns the last state seen."""
        deadline = time.monotonic() + seconds
        while self.state != wanted:
            left = deadline - time.monotonic()
            if left <= 0:
                break
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                break
            if line == "ready" or line.startswith("keys "):
                self.state = line
        return self.state

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=10)


def state(codes):
    return "keys focused=1" + "".join(f" 0x{code:02X}" for code in codes)


def main():
    arguments = sys.argv[1:]
    prefix = None
    run = e2e.Run(Options())
    if arguments[:1] == ["--wineprefix"] and len(arguments) > 1:
        # A prefix of its own, hard-linked from the build's, whose server serves this run's display only.
        base = arguments[1]
        prefix = os.path.join(run.work, "wineprefix")
        subprocess.run([os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine-run"), "--clone",
                        os.path.abspath(base), prefix], check=True, timeout=60)
        arguments = [prefix if word == base else word for word in arguments[2:]]
    if len(arguments) < 2 or arguments[0] != "--":
        print(__doc__)
        run.cleanup()
        return 2
    probe_command = arguments[1:]
    for tool in ("Xvfb", "xdotool", "xwininfo"):
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is not installed (scripts/setup installs it)")
            return 1
    probe = None
    try:
        table = read_table(probe_command)
        run.start_xvfb()
        env = run.environment()
        probe = Probe(probe_command, env)
        if probe.wait_for("ready", 30) != "ready":
            raise e2e.Failure("the probe did not open its window within 30 s")
        window = None
        deadline = time.monotonic() + e2e.WAIT
        while window is None and time.monotonic() < deadline:
            found = run.tool("xdotool", "search", "--name", "^tavik key probe$").stdout.split()
            if found and "IsViewable" in run.tool("xwininfo", "-id", found[-1]).stdout:
                window = found[-1]
            time.sleep(0.1)
        if window is None:
            raise e2e.Failure(f"the probe's window did not appear within {e2e.WAIT} s")
        run.tool("xdotool", "windowfocus", "--sync", window)
        if probe.wait_for(state([]), STATE_WAIT) != state([]):
            raise e2e.Failure(f"with the probe's window in front and no key down it reports {probe.state!r}")
        for code, key in table:
            wanted = state([code] if code is not None else [])
            if key.startswith("mouse:"):
                run.tool("xdotool", "mousemove", "--window", window, "160", "120")
                run.tool("xdotool", "mousedown", key[6:])
            else:
                run.tool("xdotool", "keydown", key)
            seen = probe.wait_for(wanted, STATE_WAIT if code is not None else 0.5)
            run.expect(seen == wanted, f"{key} down: the backend reports {seen!r}, expected {wanted!r}")
            if key.startswith("mouse:"):
                run.tool("xdotool", "mouseup", key[6:])
            else:
                run.tool("xdotool", "keyup", key)
            seen = probe.wait_for(state([]), STATE_WAIT)
            run.expect(seen == state([]), f"{key} up again: the backend reports {seen!r}")
        print(f"checked {len(table)} keys")
    except e2e.Failure as failure:
        run.fail(str(failure))
    finally:
        if probe is not None:
            probe.stop()
        if prefix is not None:
            # The prefix's wine server outlives its programs by a few seconds; end it before the folder goes.
            subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix), capture_output=True,
                           timeout=20)
        run.cleanup()
    if run.failures:
        print(f"\n{len(run.failures)} check(s) of the key map failed")
        return 1
    print("key map: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
