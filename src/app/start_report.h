// For a terminal user: why the level or texture pack the game would start with is not used.
#pragma once

#include <cstdint>

#include "core/world_state.h"

namespace tavik {

inline constexpr uint32_t kStartReportLineSize = 512;

struct StartReport {
  int32_t LineCount = 0;
  char Lines[2][kStartReportLineSize] = {};
};

// Checks the first level (the one the command line names, else assets\map.dat when present) and a present texture
// pack with the loaders' own rules, one line for each refused file. Only the staging buffers of w change, and the
// command line is parsed on a copy of what it would set; call before Main.
void CheckStartFiles(WorldState& w, StartReport& report);

}  // namespace tavik
