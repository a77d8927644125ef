#!/usr/bin/env python3
"""The commands of MAKING-LEVELS.txt (scripts/windows-level-makers.txt) name only files that a level maker has:
every input path with a folder in it is one the package ships (assets\\, levels\\) or one that a command above it
writes (-o, --out, extract into a folder); and a pack built over the campaign's own, which every level in assets\\
uses, has all 16 slots, so that the campaign's sprites stay in their slots.
  level_makers_text.py SOURCE_DIR"""
import re
import subprocess
import sys

root = sys.argv[1]
shipped = set(subprocess.run(["git", "-C", root, "ls-files", "--", "assets", "levels"], check=True,
                             capture_output=True, text=True).stdout.lower().split())
made = set()
faults = []
with open(f"{root}/scripts/windows-level-makers.txt", encoding="utf-8") as text:
    for line in text:
        words = line.split()
        if not words or not re.fullmatch(r"tavik(-\w+)?\.exe", words[0]):
            continue
        outputs = set()
        for i, word in enumerate(words):
            if word in ("-o", "--out") and i + 1 < len(words):
                outputs.add(words[i + 1])
        if words[1:2] == ["extract"] and words[-1] not in outputs:
            # extract [PACK|--built-in] DIR: its slots' files come out under DIR
            made.update(f"{words[-1]}/slot-{n:02d}.png".lower() for n in range(16))
            outputs.add(words[-1])
        for word in words[1:]:
            if "\\" in word and word not in outputs and not word.startswith("-"):
                name = word.replace("\\", "/").lower()
                if "*" not in name and name not in shipped and name not in made:
                    faults.append(f"{word}, a file the package neither ships nor makes, in: {line.strip()}")
        if words[1:2] == ["build"] and "assets/textures/texturepack.bin" in [o.replace("\\", "/").lower() for o in outputs]:
            images = [word for word in words[2:] if word.lower().endswith(".png")]
            if len(images) != 16:
                faults.append(f"{len(images)} images over the campaign's pack, not 16, in: {line.strip()}")
        made.update(output.replace("\\", "/").lower() for output in outputs)
for fault in faults:
    print(f"MAKING-LEVELS.txt: {fault}")
sys.exit(1 if faults else 0)
