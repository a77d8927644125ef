// What the 3D view reads: a const view of the records it draws from, built by whoever draws a frame.
#pragma once

#include <cstdint>

#include "core/lighting_state.h"
#include "core/render_state.h"
#include "core/world_records.h"

namespace tavik {

// The level (grid, objects, plane colours), its lighting, the textures, the column tables and the muzzle flash:
// everything RenderView looks at besides the camera. The game's is built in app/'s ComposeFrame; the preview link,
// the tools, the benchmarks and the tests build their own from the records they hold.
struct RenderInputs {
  const LevelState& Level;
  const LightingState& Lighting;
  const TextureBank& Textures;
  const ViewTables& Tables;
  int32_t MuzzleFlashTimer = 0;  // unlit, the planes flash brighter while it runs
};

}  // namespace tavik
