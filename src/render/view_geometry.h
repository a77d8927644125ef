// The fixed geometry and fog of the 3D view, shared by the walls, the panes and the sprites so that each lands on
// the same horizon and fades at the same depths.
#pragma once

#include <cstdint>

namespace tavik {

inline constexpr int32_t kHorizon = 120;            // the screen row level with the eye
inline constexpr uint32_t kTextureSpan = 0x800000;  // 128 texels in 16.16
inline constexpr int32_t kFogHalfDepth = 350;       // unlit surfaces this deep or deeper are halved
inline constexpr int32_t kFogFlatDepth = 700;       // and from here on are the flat fog colour
inline constexpr uint32_t kFogColour = 0x111111;

}  // namespace tavik
