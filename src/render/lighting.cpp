// Shading: the per-surface light factors from the lightmap, the lights and the flashlight.
#include "render/lighting.h"

#include <algorithm>

#include "core/file_format.h"
#include "core/trig.h"

namespace tavik {

namespace {

constexpr int32_t kNoCrossing = 0x3FFFFFFF;
constexpr int32_t kMaxSightSteps = 65;

inline uint32_t Magnitude(int32_t value) {
  return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

inline int32_t Product16(int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 16); }

bool InsideWorld(int32_t coordinate) { return coordinate >= 0 && coordinate <= 2047; }

// Inside the grid and of an open kind (0, 6 or 10): what light passes through.
inline bool IsOpenCell(const LevelState& level, int32_t x, int32_t y) {
  if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(kGridSize) ||
      static_cast<uint32_t>(y) >= static_cast<uint32_t>(kGridSize)) {
    return false;
  }
  return IsOpenKind(level.Grid[y * kGridSize + x]);
}

// The flashlight's share at (x, y) for a viewer at (viewX, viewY) looking along angle, before the sight test.
uint32_t FlashlightShare(const LightingSettings& s, int32_t x, int32_t y, int32_t viewX, int32_t viewY, int32_t angle) {
  int32_t dx = x - viewX;
  int32_t dy = y - viewY;
  uint32_t range = static_cast<uint32_t>(s.FlashlightRange);
  uint32_t distance = ApproxDistance(dx, dy);
  if (distance >= range) return 0;
  uint32_t share = (range - distance) * static_cast<uint32_t>(s.FlashlightIntensity) / range;

  int32_t a = angle & kAngleMask;
  int32_t cosA = kCosTable[a];
  int32_t sinA = kSinTable[a];
  int32_t forward = Product16(dx, cosA) + Product16(dy, sinA);
  if (forward <= 0) return 0;
  int32_t lateral = Product16(dy, cosA) - Product16(dx, sinA);
  int32_t h = s.FlashlightHalfAngle & kAngleMask;
  int64_t halfWidth = static_cast<int64_t>(forward) * kSinTable[h] / kCosTable[h];
  if (halfWidth <= 0) return 0;
  uint32_t off = Magnitude(lateral);
  if (off >= static_cast<uint64_t>(halfWidth)) return 0;
  return static_cast<uint32_t>((static_cast<uint64_t>(halfWidth) - off) * share / static_cast<uint64_t>(halfWidth));
}

}  // namespace

uint32_t ApproxDistance(int32_t dx, int32_t dy) {
  uint32_t a = Magnitude(dx);
  uint32_t b = Magnitude(dy);
  return std::max(a, b) + ((3 * std::min(a, b)) >> 3);
}

bool LineOfSight(const LevelState& level, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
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
    if (cx == targetX && cy == targetY) return IsOpenCell(level, cx, cy);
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
      if (!IsOpenCell(level, cx + stepX, cy) || !IsOpenCell(level, cx, cy + stepY)) return false;
      cx += stepX;
      nextX += 64;
      cy += stepY;
      nextY += 64;
    }
    if (!IsOpenCell(level, cx, cy)) return false;
  }
  return false;
}

uint32_t LightContribution(const LevelState& level, const LightSource& light, int32_t x, int32_t y) {
  uint32_t distance = ApproxDistance(x - light.X, y - light.Y);
  uint32_t radius = static_cast<uint32_t>(light.Radius);
  if (distance >= radius) return 0;
  if ((light.Flags & kLightFlagShadows) != 0 && !LineOfSight(level, light.X, light.Y, x, y)) return 0;
  return (radius - distance) * static_cast<uint32_t>(light.Intensity) / radius;
}

void AddLight(LightSums& sums, uint32_t colour, uint32_t amount) {
  sums.B += (colour & 0xFF) * amount / 255;
  sums.G += ((colour >> 8) & 0xFF) * amount / 255;
  sums.R += ((colour >> 16) & 0xFF) * amount / 255;
}

// A function of its arguments and the view alone: the renderer relies on that to light neighbouring columns that
// share a ray with one call.
LightFactors ShadeWithLights(const RenderInputs& v, const RenderCamera& viewer, int32_t x, int32_t y, int32_t distance,
                             int32_t side) {
  const LightingState& l = v.Lighting;
  LightSums sums = LightmapSums(l, x, y);
  for (int32_t slot = 1; slot <= kLightSlotCount; ++slot) {
    const LightSource& light = l.Slots[slot];
    if ((light.Flags & kLightFlagOn) == 0 || light.Type == static_cast<int32_t>(LightType::None) || light.Radius <= 0) {
      continue;
    }
    AddLight(sums, light.Colour, LightContribution(v.Level, light, x, y));
  }
  if (l.Settings.FlashlightOn != 0) {
    uint32_t share = FlashlightShare(l.Settings, x, y, viewer.X, viewer.Y, viewer.Angle);
    if (share != 0 && LineOfSight(v.Level, viewer.X, viewer.Y, x, y)) AddLight(sums, 0xFFFFFF, share);
  }
  return AttenuateSums(sums, distance, side);
}

}  // namespace tavik
