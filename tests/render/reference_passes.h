// Plain sprite, glass and lighting passes written straight from their rules, for the reference raycaster that
// reworked drawing loops are compared with.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/trig.h"
#include "core/world_state.h"
#include "world/level.h"

namespace tavik::reference {

// ---- lighting ----

inline uint32_t Abs(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

// Adds three eighths of the shorter leg to the longer one, avoiding a square root: legs 30 and 40
// give 40 + (90 >> 3) = 51, where the true length is 50.
inline uint32_t ApproxDistance(int32_t dx, int32_t dy) {
  uint32_t a = Abs(dx), b = Abs(dy);
  return std::max(a, b) + ((3 * std::min(a, b)) >> 3);
}

// Walks the grid from cell to cell along the segment and fails at the first closed cell it enters.
// An end point outside 0 to 2047 is never visible.
inline bool LineOfSight(const WorldState& w, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  for (int32_t c : {x0, y0, x1, y1}) {
    if (c < 0 || c > 2047) return false;
  }
  int32_t cx = x0 >> 6, cy = y0 >> 6, tx = x1 >> 6, ty = y1 >> 6;
  uint32_t dx = Abs(x1 - x0), dy = Abs(y1 - y0);
  int32_t sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
  uint32_t nextX = static_cast<uint32_t>(sx == 1 ? (cx * 64 + 64) - x0 : x0 - cx * 64);
  uint32_t nextY = static_cast<uint32_t>(sy == 1 ? (cy * 64 + 64) - y0 : y0 - cy * 64);
  // At most 62 single steps join two cells of a 32 by 32 grid, so the bound is not reached before
  // the target.
  for (int32_t i = 0; i < 65; ++i) {
    if (cx == tx && cy == ty) return IsOpenCell(w, cx, cy);
    // Compares nextX / dx with nextY / dy by cross-multiplying, which needs no division. From (32,
    // 32) to (160, 96) it is 32 * 64 = 2048 against 32 * 128 = 4096, so x is crossed first. An
    // axis without movement gets a value too large to be chosen.
    uint32_t ex = dx == 0 ? 0x3FFFFFFFu : nextX * dy;
    uint32_t ey = dy == 0 ? 0x3FFFFFFFu : nextY * dx;
    if (ex < ey) {
      cx += sx;
      nextX += 64;
    } else if (ex > ey) {
      cy += sy;
      nextY += 64;
    } else {
      // The line passes exactly through a corner, so both cells beside it must be open; sight does
      // not slip between two diagonal walls.
      if (!IsOpenCell(w, cx + sx, cy) || !IsOpenCell(w, cx, cy + sy)) return false;
      cx += sx;
      nextX += 64;
      cy += sy;
      nextY += 64;
    }
    if (!IsOpenCell(w, cx, cy)) return false;
  }
  return false;
}

inline uint32_t LightContribution(const WorldState& w, const LightSource& l, int32_t x, int32_t y) {
  uint32_t d = reference::ApproxDistance(x - l.X, y - l.Y);
  // Returning here also keeps a radius of 0 from reaching the division below, and spares the grid
  // walk for points out of range.
  if (d >= static_cast<uint32_t>(l.Radius)) return 0;
  if ((l.Flags & kLightFlagShadows) != 0 && !reference::LineOfSight(w, l.X, l.Y, x, y)) return 0;
  // Falls off linearly: radius 200, distance 50 and intensity 255 give 150 * 255 / 200 = 191.
  return (static_cast<uint32_t>(l.Radius) - d) * static_cast<uint32_t>(l.Intensity) / static_cast<uint32_t>(l.Radius);
}

// Channels may grow past 255 as lights add up; ShadeAt caps them only at the end.
struct Sum {
  uint32_t r = 0, g = 0, b = 0;
  void Add(uint32_t colour, uint32_t amount) {
    b += (colour & 0xFF) * amount / 255;
    g += ((colour >> 8) & 0xFF) * amount / 255;
    r += ((colour >> 16) & 0xFF) * amount / 255;
  }
};

// The eye of a frame: a playing scene's camera, else the player.
inline RenderCamera Camera(const WorldState& w) {
  if (w.Scene.Active != 0) return RenderCamera{w.Scene.CameraX, w.Scene.CameraY, w.Scene.CameraAngle};
  return RenderCamera{w.Player.X, w.Player.Y, w.Player.Angle};
}

// A factor of 256 leaves a channel unchanged, because ApplyLight multiplies and shifts right by 8.
struct Factors {
  int32_t r = 256, g = 256, b = 256;
};

// The flashlight's viewer is the frame's eye.
inline Factors ShadeAt(const WorldState& w, int32_t x, int32_t y, int32_t distance, int32_t side) {
  const LightingState& l = w.Lighting;
  const RenderCamera eye = Camera(w);
  const int32_t vx = eye.X, vy = eye.Y, va = eye.Angle;
  if (l.Settings.Mode == 0) return Factors{};
  // The masks wrap positions off the map back into the 32 by 32 lightmap, so the index stays in
  // range.
  uint32_t cell = l.Lightmap[((y >> 6) & 31) * 32 + ((x >> 6) & 31)];
  Sum sum;
  sum.r = (cell >> 16) & 0xFF;
  sum.g = (cell >> 8) & 0xFF;
  sum.b = cell & 0xFF;
  // Mode 1 stops at the lightmap; mode 2 adds the light slots and the flashlight.
  if (l.Settings.Mode == 2) {
    for (int32_t slot = 1; slot <= 15; ++slot) {
      const LightSource& light = l.Slots[slot];
      if ((light.Flags & kLightFlagOn) != 0 && light.Type != 0 && light.Radius > 0) {
        sum.Add(light.Colour, reference::LightContribution(w, light, x, y));
      }
    }
    const LightingSettings& s = l.Settings;
    // Runs at most once: the loop form only lets each failed condition leave through break.
    while (s.FlashlightOn != 0) {
      int32_t dx = x - vx, dy = y - vy;
      uint32_t d = reference::ApproxDistance(dx, dy);
      uint32_t range = static_cast<uint32_t>(s.FlashlightRange);
      if (d >= range) break;
      uint32_t strength = (range - d) * static_cast<uint32_t>(s.FlashlightIntensity) / range;
      int32_t a = va & 511;
      auto mul = [](int32_t p, int32_t q) { return static_cast<int32_t>((static_cast<int64_t>(p) * q) >> 16); };
      // Turns the offset into the eye's frame: forward runs along the view and lateral across it.
      // Points level with the eye or behind it get no light.
      int32_t forward = mul(dx, kCosTable[a]) + mul(dy, kSinTable[a]);
      if (forward <= 0) break;
      int32_t lateral = mul(dy, kCosTable[a]) - mul(dx, kSinTable[a]);
      int32_t h = s.FlashlightHalfAngle;
      // The cone's half width at this distance, forward times the tangent of the half angle. The
      // half angle indexes the tables unmasked, so it must lie within them.
      int64_t halfWidth = static_cast<int64_t>(forward) * kSinTable[h] / kCosTable[h];
      if (halfWidth <= 0 || Abs(lateral) >= halfWidth) break;
      // Fades linearly to the cone's edge: a lateral offset of 10 in a half width of 40 keeps
      // three quarters.
      strength = static_cast<uint32_t>((halfWidth - Abs(lateral)) * strength / halfWidth);
      if (reference::LineOfSight(w, vx, vy, x, y)) sum.Add(0xFFFFFF, strength);
      break;
    }
  }
  // Full up to 280, then linear down to 32 at 720: distance 500 gives 256 - 220 * 224 / 440 = 144,
  // and side 1 lowers that to 108.
  int32_t att = distance <= 280 ? 256 : distance >= 720 ? 32 : 256 - (distance - 280) * 224 / 440;
  if (side == 1) att = att * 192 >> 8;
  // The sum is capped before attenuation, so overlapping lights cannot cancel out distance.
  return Factors{static_cast<int32_t>(std::min(sum.r, 256u)) * att >> 8,
                 static_cast<int32_t>(std::min(sum.g, 256u)) * att >> 8,
                 static_cast<int32_t>(std::min(sum.b, 256u)) * att >> 8};
}

inline uint32_t ApplyLight(const Factors& f, uint32_t c) {
  uint32_t r = (((c >> 16) & 0xFF) * static_cast<uint32_t>(f.r)) >> 8;
  uint32_t g = (((c >> 8) & 0xFF) * static_cast<uint32_t>(f.g)) >> 8;
  uint32_t b = ((c & 0xFF) * static_cast<uint32_t>(f.b)) >> 8;
  return (r << 16) | (g << 8) | b;
}

// ---- sprites ----

inline void RenderSprites(WorldState& w, int32_t pass) {
  LevelState& level = w.Level;
  const int32_t count = level.ObjectCount;
  if (count == 0) return;
  const RenderCamera eye = Camera(w);
  // The opposite angle, since turning the world by it brings the view direction onto the depth
  // axis.
  int32_t a = (512 - eye.Angle) & 511;
  int32_t rotCos = kCosTable[a], rotSin = kSinTable[a];
  int32_t order[kMaxObjects];
  uint32_t key[kMaxObjects];
  for (int32_t i = 0; i < count; ++i) {
    int32_t dx = level.Objects[i].X - eye.X, dy = level.Objects[i].Y - eye.Y;
    // Unsigned arithmetic makes a far object's squared distance wrap instead of overflowing a
    // signed value.
    key[i] =
        static_cast<uint32_t>(dx) * static_cast<uint32_t>(dx) + static_cast<uint32_t>(dy) * static_cast<uint32_t>(dy);
    order[i] = i;
  }
  // Insertion sort, farthest first, so nearer sprites paint over farther ones. The strict
  // comparison keeps equal distances in object order.
  for (int32_t i = 1; i < count; ++i) {
    int32_t e = order[i];
    int32_t j = i;
    while (j > 0 && key[order[j - 1]] < key[e]) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = e;
  }
  auto mul = [](int32_t p, int32_t q) { return static_cast<int32_t>((static_cast<int64_t>(p) * q) >> 16); };
  for (int32_t i = 0; i < count; ++i) {
    const LevelObject& o = level.Objects[order[i]];
    if ((o.Sprite & 15) == 0) continue;  // retired
    int32_t dx = o.X - eye.X, dy = o.Y - eye.Y;
    int32_t depth = mul(dx, rotCos) - mul(dy, rotSin);
    // Drops sprites behind or almost touching the eye, which also keeps the divisions below
    // positive.
    if (depth <= 8) continue;
    int32_t lateral = mul(dx, rotSin) + mul(dy, rotCos);
    int32_t screenX = lateral * 239 / depth + 160;
    int32_t fullSize = static_cast<int32_t>(15296u / static_cast<uint32_t>(depth));
    // Scale is 16.16 fixed point, and 0 stands for full size.
    int64_t scale = o.Scale == 0 ? 65536 : o.Scale;
    int32_t size = static_cast<int32_t>((fullSize * scale) >> 16);
    if (size <= 0) size = 1;
    int32_t left = screenX - size / 2;
    // The foot row comes from the full size, so a scaled sprite still stands on the floor. At
    // depth 256 the full size is 59 and the foot row 149; half scale gives size 29 and top 120.
    int32_t floorRow = 120 + fullSize / 2;
    int32_t top = floorRow - size;
    int32_t x0 = std::max(left, 0), x1 = std::min(left + size - 1, 319);
    int32_t y0 = std::max(top, 0), y1 = std::min(floorRow, 239);
    if (x0 > x1 || y0 > y1) continue;
    const uint32_t* texture = w.Textures.Slots[o.Sprite & 15].Texels;
    uint32_t step = 0x800000u / static_cast<uint32_t>(size);
    const Factors light = reference::ShadeAt(w, o.X, o.Y, depth, 0);
    for (int32_t c = x0; c <= x1; ++c) {
      int32_t g = w.Columns.GlassDepth[c];
      // Pass 1 leaves out sprites in front of the column's pane and pass 2 draws only those. With
      // RenderGlass between the two, the pane tints just what lies behind it; a sprite at the
      // pane's own depth counts as behind.
      if (pass == 1 && g != 0 && depth < g) continue;
      if (pass == 2 && (g == 0 || depth >= g)) continue;
      if (depth >= w.Columns.WallDepth[c]) continue;
      uint32_t u = (static_cast<uint32_t>(c - left) * step >> 16) & 127;
      uint32_t texPos = static_cast<uint32_t>(y0 - top) * step;
      for (int32_t r = y0; r <= y1; ++r) {
        uint32_t v = (texPos >> 16) & 127;
        uint32_t texel = texture[v * 128 + u];
        if (texel != 0xFF00FF) {
          uint32_t out;
          // ShadeAt has already worked distance into the factors, so the stepped fog applies only
          // in unlit mode.
          if (w.Lighting.Settings.Mode != 0) {
            out = reference::ApplyLight(light, texel);
          } else if (depth >= 700) {
            out = 0x111111;
          } else if (depth >= 350) {
            out = (texel & 0xFEFEFE) >> 1;
          } else {
            out = texel;
          }
          w.Frame.Pixels[r * 320 + c] = out;
        }
        texPos += step;
      }
    }
  }
}

// ---- glass ----

inline void RenderGlass(WorldState& w) {
  const uint32_t* texture = w.Textures.Slots[8].Texels;
  const ColumnBuffers& b = w.Columns;
  for (int32_t c = 0; c < 320; ++c) {
    if (b.GlassDepth[c] == 0) continue;
    int32_t depth = b.GlassDepth[c], top = b.GlassTop[c], bottom = b.GlassBottom[c], h = b.GlassHeight[c];
    int32_t u = b.GlassU[c], side = b.GlassSide[c];
    uint32_t step = 0x800000u / static_cast<uint32_t>(h);
    // Starts at the texture position of the first visible row of a clipped pane. For height 1529
    // and top 0 the step is 5486 and (764 - 120) * 5486 >> 16 is texture row 53.
    uint32_t texPos = static_cast<uint32_t>(top - 120 + h / 2) * step;
    for (int32_t r = top; r <= bottom; ++r) {
      int32_t v = static_cast<int32_t>((texPos >> 16) & 127);
      uint32_t texel = texture[v * 128 + u];
      if (side == 1) texel = (texel & 0xFEFEFE) >> 1;
      if (depth >= 700) {
        texel = 0x111111;
      } else if (depth >= 350) {
        texel = (texel & 0xFEFEFE) >> 1;
      }
      uint32_t& pixel = w.Frame.Pixels[r * 320 + c];
      // The outer 6 texels form an opaque frame; inside it the pane is mixed half and half with
      // what is already in the frame, so walls and pass 1 sprites must be drawn first.
      if (u < 6 || u >= 122 || v < 6 || v >= 122) {
        pixel = texel;
      } else {
        uint32_t out = ((pixel & 0xFEFEFE) >> 1) + ((texel & 0xFEFEFE) >> 1);
        int32_t s = (u + v) & 63;
        // Two diagonal glints, each 4 texels wide, repeat every 64 texels of u + v.
        if (s < 4 || (s >= 24 && s < 28)) out += 0x203040;
        pixel = out;
      }
      texPos += step;
    }
  }
}

}  // namespace tavik::reference
