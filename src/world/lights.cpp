// Installing a level's lights: the settings, the level's light slots and the lightmap.
#include "world/lights.h"

#include <algorithm>

#include "core/file_format.h"

namespace tavik {

// A level without a lighting block and a world that never loaded one light alike.
static_assert(LightingSettings{}.Mode == kDefaultLightBlock[0] && LightingSettings{}.Ambient == kDefaultLightBlock[1] &&
              LightingSettings{}.FlashlightOn == kDefaultLightBlock[2] &&
              LightingSettings{}.FlashlightRange == kDefaultLightBlock[3] &&
              LightingSettings{}.FlashlightIntensity == kDefaultLightBlock[4] &&
              LightingSettings{}.FlashlightHalfAngle == kDefaultLightBlock[5]);

void ResetLighting(WorldState& w) {
  LightingState& l = w.Lighting;
  l.Settings = LightingSettings{};
  for (LightSource& slot : l.Slots) slot = LightSource{};
  l.LightTick = 0;
  for (uint32_t& cell : l.Lightmap) cell = kDefaultLightmapColour;
}

void ApplyLevelLighting(WorldState& w, const LightingSettings& settings, const LightSource* lights, int32_t count,
                        const uint32_t* lightmap) {
  ResetLighting(w);
  LightingState& l = w.Lighting;
  l.Settings = settings;
  // The caller has validated the count; the clamp only keeps a faulty caller inside the level slots.
  int32_t lightCount = lights == nullptr ? 0 : std::clamp(count, 0, kMaxLevelLights);
  for (int32_t i = 0; i < lightCount; ++i) l.Slots[i + 1] = lights[i];
  if (lightmap != nullptr) std::copy(lightmap, lightmap + kCellCount, l.Lightmap);
}

}  // namespace tavik
