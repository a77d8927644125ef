// Lighting: settings, light slots, lightmap, animation and the per-surface light factors.
#include "render/lighting.h"

namespace tavik {

void ResetLighting(WorldState&) {}

void ApplyLevelLighting(WorldState&, const LightingSettings&, const LightSource*, int32_t, const uint32_t*) {}

void AnimateLights(WorldState&) {}

void ShadeAt(WorldState&, int32_t, int32_t, int32_t, int32_t) {}

uint32_t ApplyLight(const WorldState&, uint32_t colour) { return colour & 0xFFFFFF; }

}  // namespace tavik
