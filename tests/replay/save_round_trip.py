#!/usr/bin/env python3
"""Saved games round trip through tavik_replay: for a key script and many of its ticks S, a script that also holds
F6 in tick S, plays a detour, then F9 (with every edge key held) must give the original trace once the detour's lines are taken out,
byte for byte: the ticks after a load are the ticks after the save, whatever screen the game was on.

  save_round_trip.py TAVIK_REPLAY SCRIPT...

Ticks S are the first of each run of one screen state (playing, scene, transition, dead, paused) and every 97th.
"""

import os
import re
import subprocess
import sys
import tempfile

DETOUR = ["W SPACE x4", "D CTRL x3", "ESC", "- x2"]
DETOUR_TICKS = 4 + 3 + 1 + 2
# The load's tick holds every edge key, so that what the keys remember before the load is all wrong for after it.
LOAD = "F9 E SPACE CTRL ESC R C TAB M F L H 1 2 3 4 W"  # not 5: in the pause menu it quits


def frames_of(script_path):
    """The script's level line and its ticks, one key list each; comments and expectations left out."""
    head, ticks = [], []
    with open(script_path) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words or words[0] == "expect":
                continue
            if words[0] == "level":
                head.append(line.strip())
                continue
            repeat = 1
            if re.fullmatch(r"x\d+", words[-1]):
                repeat = int(words[-1][1:])
                words = words[:-1]
            ticks.extend([" ".join(w for w in words if w != "-") or "-"] * repeat)
    return head, ticks


def run(runner, folder, head, ticks, name):
    path = os.path.join(folder, name + ".keys")
    with open(path, "w") as f:
        f.write("\n".join(head + ticks) + "\n")
    done = subprocess.run([runner, path], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{name}: tavik_replay ended with {done.returncode}: {done.stderr.strip()}")
    return done.stdout.splitlines()


def frame_of(line):
    match = re.match(r"(# frame )?(\d+)", line)
    return int(match.group(2)) if match else None


def without_detour(lines, save_tick):
    """The trace with the detour and the load's tick taken out and the later ticks numbered as before."""
    out = []
    skip_to = save_tick + DETOUR_TICKS + 1
    for line in lines:
        frame = frame_of(line)
        if frame is None or frame <= save_tick:
            out.append(line)
        elif frame > skip_to:
            out.append(re.sub(r"^(# frame )?\d+", lambda m: (m.group(1) or "") + str(frame - DETOUR_TICKS - 1), line))
    return out


def main():
    runner, scripts = sys.argv[1], sys.argv[2:]
    failures = 0
    for script in scripts:
        name = os.path.splitext(os.path.basename(script))[0]
        head = None
        with tempfile.TemporaryDirectory() as folder:
            head, ticks = frames_of(script)
            # The level line is relative to the script's folder.
            head = [f"level {os.path.relpath(os.path.join(os.path.dirname(os.path.abspath(script)), h.split(None, 1)[1]), folder)}"
                    for h in head]
            original = run(runner, folder, head, ticks, name)
            states = {}
            for line in original:
                frame = frame_of(line)
                if frame is not None and not line.startswith("#"):
                    states[frame] = line.split()[1]
            points = sorted({f for f in states if f == 1 or states.get(f - 1) != states[f]} |
                            set(range(97, len(ticks), 97)))
            # Another window in front: the game sees no keys, F6 included.
            points = [s for s in points if states[s] != "unfocused" and s < len(ticks)]
            seen = sorted(set(states[f] for f in points))
            for s in points:
                keys = ticks[:s - 1] + [(ticks[s - 1] + " F6").replace("- F6", "F6")] + DETOUR + [LOAD] + ticks[s:]
                trip = run(runner, folder, head, keys, f"{name}_{s}")
                if without_detour(trip, s) != original:
                    failures += 1
                    got = without_detour(trip, s)
                    first = next((i for i, (a, b) in enumerate(zip(got, original)) if a != b), min(len(got), len(original)))
                    print(f"{name}: saved in tick {s} ({states[s]}): after the load the trace differs at line {first}:\n"
                          f"  expected {original[first] if first < len(original) else '(end)'}\n"
                          f"  found    {got[first] if first < len(got) else '(end)'}")
            print(f"{name}: {len(points)} round trips over the screens {', '.join(seen)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
