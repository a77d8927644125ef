// Installing a level's lights: the settings, the level's light slots and the lightmap.
#pragma once

#include "core/world_state.h"

namespace tavik {

// The lighting of a level that brings none: default settings, every slot empty, the default lightmap colour.
void ResetLighting(WorldState& w);
// Installs a level's validated lighting: six settings, count lights into slots 1..count, 1024 lightmap colours.
void ApplyLevelLighting(WorldState& w, const LightingSettings& settings, const LightSource* lights, int32_t count,
                        const uint32_t* lightmap);

}  // namespace tavik
