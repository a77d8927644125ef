// The lights' life in play: animation each tick, and the spawned lights of the muzzle flash and explosions.
#include "sim/lights.h"

#include <algorithm>

#include "core/trig.h"

namespace tavik {

void AnimateLights(WorldState& w) {
  LightingState& l = w.Lighting;
  ++l.LightTick;
  for (int32_t slot = 1; slot <= kLightSlotCount; ++slot) {
    LightSource& light = l.Slots[slot];
    if ((light.Flags & kLightFlagOn) == 0) continue;
    if (light.Type == static_cast<int32_t>(LightType::Fading)) {
      light.Intensity -= light.Decay;
      if (light.Intensity <= 0) {
        light.Intensity = 0;
        light.Flags = 0;
      }
      continue;
    }
    if (light.Type == static_cast<int32_t>(LightType::None)) {
      light.Intensity = light.BaseIntensity;
      continue;
    }
    int32_t value = light.BaseIntensity;
    if (light.Type == static_cast<int32_t>(LightType::Pulsing)) {
      // Between half and full strength over 128 ticks, each slot one angle unit ahead of the one before.
      int32_t sine = kSinTable[(l.LightTick * 4 + static_cast<uint32_t>(slot)) & kAngleMask];
      value = light.BaseIntensity * (98304 + (sine >> 1)) >> 17;
    }
    if ((light.Flags & kLightFlagFlicker) != 0) {
      // The noise changes every fourth tick; the slot seeds it so that neighbouring lights do not flicker alike.
      uint32_t seed = (l.LightTick >> 2) * 0x41C64E6Du + static_cast<uint32_t>(slot) * 0x3039u;
      value = std::clamp(value + static_cast<int32_t>((seed >> 16) & 15) - 7, 0, 255);
    }
    light.Intensity = value;
  }
}

void SpawnMuzzleLight(WorldState& w, int32_t x, int32_t y) {
  w.Lighting.Slots[kMuzzleLightSlot] = LightSource{
      x, y, 350, 240, 240, static_cast<int32_t>(LightType::Fading), kLightFlagOn | kLightFlagShadows, 0xFFFFEE, 60, 0};
}

void SpawnExplosionLight(WorldState& w, int32_t x, int32_t y) {
  w.Lighting.Slots[kExplosionLightSlot] = LightSource{
      x, y, 450, 255, 255, static_cast<int32_t>(LightType::Fading), kLightFlagOn | kLightFlagShadows, 0xFFAA33, 12, 0};
}

}  // namespace tavik
