// Lighting: settings, light slots, lightmap, animation and the per-surface light factors.
#include "render/lighting.h"

#include <algorithm>

#include "world/level.h"

namespace tavik {

namespace {

constexpr int32_t kNoCrossing = 0x3FFFFFFF;
constexpr int32_t kMaxSightSteps = 65;

inline uint32_t Magnitude(int32_t value) {
  return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

inline int32_t Product16(int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 16); }

bool InsideWorld(int32_t coordinate) { return coordinate >= 0 && coordinate <= 2047; }

// The flashlight's share at (x, y) for a viewer at (viewX, viewY) looking along angle, before the sight test.
uint32_t FlashlightShare(const WorldState& w, int32_t x, int32_t y, int32_t viewX, int32_t viewY, int32_t angle) {
  const LightingSettings& s = w.Lighting.Settings;
  int32_t dx = x - viewX;
  int32_t dy = y - viewY;
  uint32_t range = static_cast<uint32_t>(s.FlashlightRange);
  uint32_t distance = ApproxDistance(dx, dy);
  if (distance >= range) return 0;
  uint32_t share = (range - distance) * static_cast<uint32_t>(s.FlashlightIntensity) / range;

  int32_t a = angle & kAngleMask;
  int32_t cosA = w.Tables.CosTable[a];
  int32_t sinA = w.Tables.SinTable[a];
  int32_t forward = Product16(dx, cosA) + Product16(dy, sinA);
  if (forward <= 0) return 0;
  int32_t lateral = Product16(dy, cosA) - Product16(dx, sinA);
  int32_t h = s.FlashlightHalfAngle & kAngleMask;
  int64_t halfWidth = static_cast<int64_t>(forward) * w.Tables.SinTable[h] / w.Tables.CosTable[h];
  if (halfWidth <= 0) return 0;
  uint32_t off = Magnitude(lateral);
  if (off >= static_cast<uint64_t>(halfWidth)) return 0;
  return static_cast<uint32_t>((static_cast<uint64_t>(halfWidth) - off) * share / static_cast<uint64_t>(halfWidth));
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
      int32_t sine = w.Tables.SinTable[(l.LightTick * 4 + static_cast<uint32_t>(slot)) & kAngleMask];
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

uint32_t ApproxDistance(int32_t dx, int32_t dy) {
  uint32_t a = Magnitude(dx);
  uint32_t b = Magnitude(dy);
  return std::max(a, b) + ((3 * std::min(a, b)) >> 3);
}

bool LineOfSight(const WorldState& w, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (!InsideWorld(x0) || !InsideWorld(y0) || !InsideWorld(x1) || !InsideWorld(y1)) return false;
  int32_t cx = x0 >> kCellShift;
  int32_t cy = y0 >> kCellShift;
  const int32_t targetX = x1 >> kCellShift;
  const int32_t targetY = y1 >> kCellShift;
  const int32_t stepX = x1 < x0 ? -1 : 1;
  const int32_t stepY = y1 < y0 ? -1 : 1;
  const uint32_t dx = Magnitude(x1 - x0);
  const uint32_t dy = Magnitude(y1 - y0);
  // Distances to the next grid line on each axis; comparing them cross-multiplied avoids a division per step.
  uint32_t nextX = static_cast<uint32_t>(stepX > 0 ? cx * 64 + 64 - x0 : x0 - cx * 64);
  uint32_t nextY = static_cast<uint32_t>(stepY > 0 ? cy * 64 + 64 - y0 : y0 - cy * 64);
  for (int32_t round = 0; round < kMaxSightSteps; ++round) {
    if (cx == targetX && cy == targetY) return IsOpenCell(w, cx, cy);
    uint32_t ex = dx == 0 ? kNoCrossing : nextX * dy;
    uint32_t ey = dy == 0 ? kNoCrossing : nextY * dx;
    if (ex < ey) {
      cx += stepX;
      nextX += 64;
    } else if (ex > ey) {
      cy += stepY;
      nextY += 64;
    } else {
      // Exactly through a corner: light does not squeeze between two cells that touch only there.
      if (!IsOpenCell(w, cx + stepX, cy) || !IsOpenCell(w, cx, cy + stepY)) return false;
      cx += stepX;
      nextX += 64;
      cy += stepY;
      nextY += 64;
    }
    if (!IsOpenCell(w, cx, cy)) return false;
  }
  return false;
}

uint32_t LightContribution(const WorldState& w, const LightSource& light, int32_t x, int32_t y) {
  uint32_t distance = ApproxDistance(x - light.X, y - light.Y);
  uint32_t radius = static_cast<uint32_t>(light.Radius);
  if (distance >= radius) return 0;
  if ((light.Flags & kLightFlagShadows) != 0 && !LineOfSight(w, light.X, light.Y, x, y)) return 0;
  return (radius - distance) * static_cast<uint32_t>(light.Intensity) / radius;
}

void AddLight(WorldState& w, uint32_t colour, uint32_t amount) {
  LightingState& l = w.Lighting;
  l.SumB += (colour & 0xFF) * amount / 255;
  l.SumG += ((colour >> 8) & 0xFF) * amount / 255;
  l.SumR += ((colour >> 16) & 0xFF) * amount / 255;
}

// A function of its arguments and the world alone: the renderer relies on that to light neighbouring columns that
// share a ray with one call.
void ShadeWithLights(WorldState& w, int32_t x, int32_t y, int32_t distance, int32_t side) {
  LightingState& l = w.Lighting;
  TakeLightmapSums(l, x, y);
  for (int32_t slot = 1; slot <= kLightSlotCount; ++slot) {
    const LightSource& light = l.Slots[slot];
    if ((light.Flags & kLightFlagOn) == 0 || light.Type == static_cast<int32_t>(LightType::None) || light.Radius <= 0) {
      continue;
    }
    AddLight(w, light.Colour, LightContribution(w, light, x, y));
  }
  if (l.Settings.FlashlightOn != 0) {
    // The viewer is the camera RenderView draws from: a playing scene's, else the player's.
    bool scene = w.Scene.Active != 0;
    int32_t viewX = scene ? w.Scene.CameraX : w.Player.X;
    int32_t viewY = scene ? w.Scene.CameraY : w.Player.Y;
    int32_t viewAngle = scene ? w.Scene.CameraAngle : w.Player.Angle;
    uint32_t share = FlashlightShare(w, x, y, viewX, viewY, viewAngle);
    if (share != 0 && LineOfSight(w, viewX, viewY, x, y)) AddLight(w, 0xFFFFFF, share);
  }

  AttenuateSums(l, distance, side);
}

uint32_t ApplyLight(const WorldState& w, uint32_t colour) {
  const LightingState& l = w.Lighting;
  return ScaleColour(colour, static_cast<uint32_t>(l.FactorR), static_cast<uint32_t>(l.FactorG),
                     static_cast<uint32_t>(l.FactorB));
}

}  // namespace tavik
