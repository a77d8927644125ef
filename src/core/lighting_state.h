// Records of the lighting model: settings, light sources and their slots, lightmap and light factors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/capacities.h"

namespace tavik {

struct LightingSettings {
  int32_t Mode = 0;
  int32_t Ambient = 40;
  int32_t FlashlightOn = 1;
  int32_t FlashlightRange = 384;
  int32_t FlashlightIntensity = 240;
  int32_t FlashlightHalfAngle = 45;
};

enum class LightType : int32_t { None = 0, Steady = 1, Fading = 3, Pulsing = 4 };
inline constexpr uint32_t kLightFlagOn = 1;
inline constexpr uint32_t kLightFlagShadows = 2;
inline constexpr uint32_t kLightFlagFlicker = 4;

// One light; the same 40 bytes in memory, in a level file and in the preview block.
struct LightSource {
  int32_t X;
  int32_t Y;
  int32_t Radius;
  int32_t BaseIntensity;
  int32_t Intensity;
  int32_t Type;
  uint32_t Flags;
  uint32_t Colour;
  int32_t Decay;
  int32_t Reserved;
};
static_assert(sizeof(LightSource) == 40);
static_assert(offsetof(LightSource, X) == 0 && offsetof(LightSource, Y) == 4 && offsetof(LightSource, Radius) == 8 &&
              offsetof(LightSource, BaseIntensity) == 12 && offsetof(LightSource, Intensity) == 16);
static_assert(offsetof(LightSource, Type) == 20 && offsetof(LightSource, Flags) == 24 &&
              offsetof(LightSource, Colour) == 28 && offsetof(LightSource, Decay) == 32 &&
              offsetof(LightSource, Reserved) == 36);

inline constexpr uint32_t kDefaultLightmapColour = 0x282828;

// Written by world/ when a level's lights are installed, by sim/ as they animate, spawn and are toggled, and by
// preview/ when an editor's request brings its own; render/ only reads it.
struct LightingState {
  LightingSettings Settings;
  // Slots are numbered 1..15; element 0 is never used, so that a slot's number is its index.
  LightSource Slots[kLightSlotCount + 1] = {};
  uint32_t Lightmap[kCellCount] = {};
  uint32_t LightTick = 0;
};

}  // namespace tavik
