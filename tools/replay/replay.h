// Headless replays: a per-frame key script played on the real game tick, with one trace line per frame.
//
// Script: one line per frame naming the keys held in it ("W D", "RIGHT SHIFT W", "PAD-LS-UP PAD-RT" for the gamepad's
// keys by their names in core/pad_keys.h, "-" for none), optionally
// followed by a repeat count ("W x30"). AWAY puts another window in front for that frame. Blank lines and lines
// starting with '#' are skipped. Each frame is worth exactly one tick of counter time, so a frame runs one tick
// unless something asked the clock for a reset. "expect WHAT VALUE" checks the state after the frames so far and
// ends the run with code 3 when it does not hold (WHAT: health, ammo, keys, score, dead, hurt, cooldown, flash, x,
// y, level NAME, screen NAME, door X Y KIND, object I x|y|health|state|timer|sprite VALUE, toast TICKS [TEXT]).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/pad_keys.h"
#include "core/world_state.h"

namespace tavik::replay {

// Where the replay puts each frame's keys, focus and time: the fields of whichever backend the program links.
struct Host {
  bool* Keys = nullptr;  // kKeyCodeCount entries, by engine key name
  PlatformHandle* Foreground = nullptr;
  uint64_t* Counter = nullptr;
  PlatformHandle Window = 0;  // the game's window, in front unless a frame says AWAY
  PlatformHandle OtherWindow = 0;
};

// The frequency a host's counter must run at: one frame of the script is 1000 counts.
inline constexpr uint64_t kFrequency = 60000;

struct Shot {
  int64_t Frame = 0;  // after this frame's tick
  std::string Path;   // a 32-bit BMP, as the F12 screenshot
};

// Where the trace goes: printed to Stream line by line as the replay runs, or, with no Stream, kept in Text to be
// written whole at the end.
struct TraceSink {
  std::FILE* Stream = nullptr;
  std::string Text;
  bool Failed = false;  // a print to Stream failed
};

struct Options {
  const char* ScriptPath = nullptr;
  TraceSink* Trace = nullptr;  // null: no trace
  std::vector<Shot> Shots;
  // Handles a "level NAME" line before the first frame (NAME relative to the script's folder); null refuses it.
  bool (*LevelCommand)(WorldState& w, const std::string& path) = nullptr;
};

// Plays the script on w, which holds the level to play and is ready for its first tick. Returns 0 when the script
// ran to its end, 2 when it could not be read, 3 when an expectation failed; messages go to standard error.
int Run(WorldState& w, const Host& host, const Options& options);

}  // namespace tavik::replay
