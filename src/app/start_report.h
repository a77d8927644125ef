// For a terminal user: why the level or texture pack the game would start with is not used.
#pragma once

#include <cstdint>

#include "core/world_state.h"

namespace tavik {

inline constexpr uint32_t kStartReportLineSize = 512;

inline constexpr int32_t kStartReportLines = 4;

struct StartReport {
  int32_t LineCount = 0;
  char Lines[kStartReportLines][kStartReportLineSize] = {};
};

// Whether anything at all (a file, folder, pipe or device) is at an engine path; lets a refusal tell "missing",
// which is the normal start for the default level and the pack, from "there but not a file".
using PathProbe = bool (*)(const char* path);

// Checks the first level (the one the command line names, else assets\map.dat when present) and a present texture
// pack with the loaders' own rules, one line for each refused file: also a first argument the command line drops
// (too long, or starting with '-'), a preview request that cannot be served, and a settings file, default level
// or pack that is there but no regular file (told by probe; without one those stay silent). Only the staging
// buffers of w change, and the command line is parsed on a copy of what it would set; call before Main.
void CheckStartFiles(WorldState& w, StartReport& report, PathProbe probe = nullptr);

}  // namespace tavik
