// Lighting: settings, light slots, lightmap, animation and the per-surface light factors.
#include "render/lighting.h"

#include <algorithm>

namespace tavik {

namespace {

// Factor of a surface at this distance: full up to 280 map units, falling linearly to 32/256 at 720.
int32_t DistanceAttenuation(int32_t distance) {
  if (distance <= 280) return 256;
  if (distance >= 720) return 32;
  return 256 - (distance - 280) * 224 / 440;
}

}  // namespace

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

void AnimateLights(WorldState&) {}

void ShadeAt(WorldState& w, int32_t x, int32_t y, int32_t distance, int32_t side) {
  LightingState& l = w.Lighting;
  l.FactorR = 256;
  l.FactorG = 256;
  l.FactorB = 256;
  // Unlit mode leaves the colours alone. Mode 2 is the lightmap with the dynamic lights and the flashlight added
  // on top; until those are wired in it shows the lightmap alone, never brighter than mode 1.
  if (l.Settings.Mode == 0) return;

  uint32_t cellColour =
      l.Lightmap[((y >> kCellShift) & (kGridSize - 1)) * kGridSize + ((x >> kCellShift) & (kGridSize - 1))];
  l.SumR = (cellColour >> 16) & 0xFF;
  l.SumG = (cellColour >> 8) & 0xFF;
  l.SumB = cellColour & 0xFF;

  int32_t attenuation = DistanceAttenuation(distance);
  if (side == 1) attenuation = attenuation * 192 >> 8;
  l.FactorR = static_cast<int32_t>(std::min<uint32_t>(l.SumR, 256)) * attenuation >> 8;
  l.FactorG = static_cast<int32_t>(std::min<uint32_t>(l.SumG, 256)) * attenuation >> 8;
  l.FactorB = static_cast<int32_t>(std::min<uint32_t>(l.SumB, 256)) * attenuation >> 8;
}

void SpawnMuzzleLight(WorldState&, int32_t, int32_t) {}

void SpawnExplosionLight(WorldState&, int32_t, int32_t) {}

uint32_t ApplyLight(const WorldState& w, uint32_t colour) {
  const LightingState& l = w.Lighting;
  return ScaleColour(colour, static_cast<uint32_t>(l.FactorR), static_cast<uint32_t>(l.FactorG),
                     static_cast<uint32_t>(l.FactorB));
}

}  // namespace tavik
