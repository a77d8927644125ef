// The lightmap baker: each open cell's colour from the level's lights with the engine's falloff and shadows.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "edit/model/edit_model.h"

namespace tavik::edit {

// More passes than this blur nothing a level maker would want and cost the time of a hang.
inline constexpr int32_t kMostBlurPasses = 16;
struct BakeOptions {
  int32_t Ambient = -1;  // 0..255; -1 takes the level's own ambient setting
  int32_t Blur = 0;      // passes of a 3 by 3 average over open cells, at most kMostBlurPasses
};

// The lightmap that makes the lightmap mode look like the dynamic mode without the flashlight: per open cell the
// mean, over points across the cell and along its edges (where walls take their light), of the ambient level
// plus every light that is on, at its unanimated strength, with the dynamic mode's own falloff and line of sight.
// Cells that are not open get the ambient level. progress (0..1024 cells) and cancel may be watched and set by
// another thread; false when cancelled.
bool BakeLightmap(const LevelModel& m, const BakeOptions& options, uint32_t (&out)[kCellCount],
                  std::atomic<int32_t>* progress = nullptr, const std::atomic<bool>* cancel = nullptr);
// The ambient level the baker starts from, as a lightmap colour.
uint32_t AmbientColour(int32_t ambient);

// What a bake reads (the grid, the lights, the ambient setting, the options): two levels with the same inputs bake
// the same lightmap, so the editor bakes again only when these change.
std::string BakeInputs(const LevelModel& m, const BakeOptions& options);
// True when the lightmap is still a new level's (one flat colour of the default, or black): nobody made it.
bool LightmapUntouched(const LevelModel& m);
// True when the level's lightmap is what a bake of its lights gives, or untouched: a lightmap that follows the
// lights. Anything else was painted (or baked otherwise) by hand and is left as it is.
bool LightmapFollowsLights(const LevelModel& m, const BakeOptions& options);

}  // namespace tavik::edit
