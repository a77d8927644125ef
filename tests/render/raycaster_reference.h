// The first, plain column-by-column raycaster with plain sprite, glass and lighting passes, kept for tests to
// compare reworked drawing loops against.
#pragma once

#include <algorithm>

#include "core/trig.h"
#include "core/world_state.h"
#include "reference_passes.h"
#include "render/raycaster.h"

namespace tavik::reference {

constexpr int32_t kHorizon = 120;
constexpr int32_t kLastRow = kScreenHeight - 1;
constexpr uint32_t kProjection = 0x3BC000;   // 15296 rows × 256: one cell is 239 rows tall one cell away
constexpr uint32_t kTextureSpan = 0x800000;  // 128 texels in 16.16
constexpr int32_t kNoCrossing = 0x3FFFFFFF;
constexpr int32_t kFogHalfDepth = 350;
constexpr int32_t kFogFlatDepth = 700;
constexpr uint32_t kFogColour = 0x111111;
constexpr uint32_t kMuzzleFlashBoost = 0x202020;

// The DDA state of one axis of one ray, in 1/256 map units.
struct RayAxis {
  int32_t Step;
  int32_t Delta;
  int32_t SideDist;
};

inline RayAxis SetUpAxis(int32_t dir, int32_t position) {
  RayAxis axis;
  // The eye's offset inside its cell; the mask equals position - (position >> 6) * 64 for negative positions too.
  int64_t offset = position & 63;
  if (dir == 0) {
    axis.Step = 1;
    axis.Delta = kNoCrossing;
    axis.SideDist = kNoCrossing;
    return axis;
  }
  uint32_t magnitude = dir < 0 ? 0u - static_cast<uint32_t>(dir) : static_cast<uint32_t>(dir);
  axis.Delta = static_cast<int32_t>((1u << 30) / magnitude);
  if (dir < 0) {
    axis.Step = -1;
  } else {
    axis.Step = 1;
    offset = 64 - offset;
  }
  axis.SideDist = static_cast<int32_t>((offset * axis.Delta) >> 6);
  return axis;
}

// CellAt for the walk, where a call per step costs more than the rest of the step: 1 outside the grid.
inline int32_t KindAt(const uint8_t* grid, int32_t x, int32_t y) {
  if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(kGridSize) ||
      static_cast<uint32_t>(y) >= static_cast<uint32_t>(kGridSize)) {
    return 1;
  }
  return grid[y * kGridSize + x];
}

// Where a ray crossed the face of a cell: what both walls and glass panes need from it.
struct FaceHit {
  int32_t RayDist;  // 1/256 map units along the ray
  int32_t Perp;     // 1/256 map units perpendicular to the view plane, at least 1
  int32_t Depth;    // whole map units, at least 1
  uint32_t Height;  // unclipped span height in rows, at least 1
  int32_t Top;
  int32_t Bottom;
  int32_t U;
};

inline FaceHit ProjectFace(const RenderCamera& cam, int32_t rayDist, int32_t columnCos, int32_t side, int32_t dirX,
                           int32_t dirY) {
  FaceHit hit;
  hit.RayDist = rayDist;
  int32_t perp = static_cast<int32_t>((static_cast<int64_t>(rayDist) * columnCos) >> 16);
  hit.Perp = perp <= 1 ? 1 : perp;
  hit.Depth = std::max((hit.Perp + 128) >> 8, 1);
  hit.Height = std::max(kProjection / static_cast<uint32_t>(hit.Perp), 1u);
  int32_t half = static_cast<int32_t>(hit.Height / 2);
  hit.Top = std::max(kHorizon - half, 0);
  hit.Bottom = std::min(kHorizon + half, kLastRow);

  // Position along the face in 16.16 map units, wrapping as a 32-bit sum; two texels per map unit.
  int64_t along = static_cast<int64_t>(rayDist) * (side == 0 ? dirY : dirX);
  uint32_t eye = static_cast<uint32_t>(side == 0 ? cam.Y : cam.X) << 16;
  uint32_t position = static_cast<uint32_t>(along >> 8) + eye;
  int32_t u = static_cast<int32_t>((position >> 15) & 127);
  // Mirrored so that every face reads left to right as seen from outside the cell.
  if ((side == 0 && dirX > 0) || (side == 1 && dirY < 0)) u = 127 - u;
  hit.U = u;
  return hit;
}

// Writes rows top..bottom of one column; shade maps a texel to the pixel written.
template <typename Shade>
inline void DrawSpan(uint32_t* pixel, const uint32_t* texColumn, int32_t rows, uint32_t texPos, uint32_t step,
                     Shade shade) {
  for (int32_t r = 0; r < rows; ++r) {
    *pixel = shade(texColumn[((texPos >> 16) & 127) << 7]);
    pixel += kScreenWidth;
    texPos += step;
  }
}

inline void FillPlanes(WorldState& w) {
  const RenderCamera eye = reference::Camera(w);
  const Factors light = reference::ShadeAt(w, eye.X, eye.Y, 0, 0);
  uint32_t upper = reference::ApplyLight(light, w.Level.CeilingColour);
  uint32_t lower = reference::ApplyLight(light, w.Level.FloorColour);
  if (w.Lighting.Settings.Mode == 0 && w.Weapons.MuzzleFlashTimer != 0) {
    upper += kMuzzleFlashBoost;
    lower += kMuzzleFlashBoost;
  }
  uint32_t* pixels = w.Frame.Pixels;
  std::fill(pixels, pixels + kHorizon * kScreenWidth, upper);
  std::fill(pixels + kHorizon * kScreenWidth, pixels + kPixelCount, lower);
}

inline void RenderColumn(WorldState& w, int32_t column) {
  const ViewTables& t = w.Tables;
  const RenderCamera cam = reference::Camera(w);
  uint32_t rayAngle = (static_cast<uint32_t>(t.ColumnAngleTable[column]) + static_cast<uint32_t>(cam.Angle)) &
                      static_cast<uint32_t>(kAngleMask);
  int32_t dirX = kCosTable[rayAngle];
  int32_t dirY = kSinTable[rayAngle];
  int32_t columnCos = t.ColumnCosTable[column];
  int32_t cellX = cam.X >> kCellShift;
  int32_t cellY = cam.Y >> kCellShift;
  RayAxis x = SetUpAxis(dirX, cam.X);
  RayAxis y = SetUpAxis(dirY, cam.Y);

  const uint8_t* grid = w.Level.Grid;
  bool glassSeen = false;
  FaceHit glass{};
  int32_t glassSide = 0;
  int32_t side;
  int32_t kind;
  for (;;) {
    if (x.SideDist < y.SideDist) {
      x.SideDist += x.Delta;
      cellX += x.Step;
      side = 0;
    } else {
      y.SideDist += y.Delta;
      cellY += y.Step;
      side = 1;
    }
    kind = KindAt(grid, cellX, cellY);
    if (kind == static_cast<int32_t>(CellKind::Glass)) {
      // Only the nearest pane of a column is drawn; the ray goes on to the wall behind it.
      if (!glassSeen) {
        glassSeen = true;
        glassSide = side;
        glass = ProjectFace(cam, side == 0 ? x.SideDist - x.Delta : y.SideDist - y.Delta, columnCos, side, dirX, dirY);
      }
      continue;
    }
    if (kind != static_cast<int32_t>(CellKind::Empty) && kind != static_cast<int32_t>(CellKind::DoorOpen)) break;
  }

  int32_t rayDist = side == 0 ? x.SideDist - x.Delta : y.SideDist - y.Delta;
  FaceHit wall = ProjectFace(cam, rayDist, columnCos, side, dirX, dirY);
  ColumnBuffers& columns = w.Columns;
  columns.WallDepth[column] = wall.Depth;

  const Texture& texture =
      kind == static_cast<int32_t>(CellKind::Portal) ? w.Textures.Portal : w.Textures.Slots[kind & 15];

  // The light is sampled one map unit in front of the face, in the open cell the ray came from.
  int32_t sampleX = static_cast<int32_t>((static_cast<int64_t>(rayDist) * dirX) >> 24) + cam.X;
  int32_t sampleY = static_cast<int32_t>((static_cast<int64_t>(rayDist) * dirY) >> 24) + cam.Y;
  if (side == 0) {
    sampleX = cellX * 64 + (x.Step > 0 ? -1 : 65);
  } else {
    sampleY = cellY * 64 + (y.Step > 0 ? -1 : 65);
  }
  const Factors light = reference::ShadeAt(w, sampleX, sampleY, wall.Depth, side);

  uint32_t step = kTextureSpan / wall.Height;
  int32_t half = static_cast<int32_t>(wall.Height / 2);
  uint32_t texPos = static_cast<uint32_t>(wall.Top - kHorizon + half) * step;
  uint32_t* pixel = w.Frame.Pixels + wall.Top * kScreenWidth + column;
  const uint32_t* texColumn = texture.Texels + wall.U;
  int32_t rows = wall.Bottom - wall.Top + 1;

  // The shading path is chosen once per column so that the row loop stays free of branches.
  if (w.Lighting.Settings.Mode != 0) {
    DrawSpan(pixel, texColumn, rows, texPos, step,
             [&light](uint32_t texel) { return reference::ApplyLight(light, texel); });
  } else if (wall.Depth >= kFogFlatDepth) {
    for (int32_t row = 0; row < rows; ++row, pixel += kScreenWidth) *pixel = kFogColour;
  } else {
    // Side 1 faces and the near fog band each halve every channel; two halvings are a quarter.
    int32_t halvings = (side == 1 ? 1 : 0) + (wall.Depth >= kFogHalfDepth ? 1 : 0);
    if (halvings == 0) {
      DrawSpan(pixel, texColumn, rows, texPos, step, [](uint32_t texel) { return texel; });
    } else if (halvings == 1) {
      DrawSpan(pixel, texColumn, rows, texPos, step, [](uint32_t texel) { return (texel & 0xFEFEFE) >> 1; });
    } else {
      DrawSpan(pixel, texColumn, rows, texPos, step, [](uint32_t texel) { return (texel & 0xFCFCFC) >> 2; });
    }
  }

  if (glassSeen) {
    columns.GlassDepth[column] = glass.Depth;
    columns.GlassTop[column] = glass.Top;
    columns.GlassBottom[column] = glass.Bottom;
    columns.GlassHeight[column] = static_cast<int32_t>(glass.Height);
    columns.GlassU[column] = glass.U;
    columns.GlassSide[column] = glassSide;
  } else {
    columns.GlassDepth[column] = 0;
  }
}

// RenderView as first written: planes filled whole, then each column drawn top to bottom straight into the frame.
inline void RenderView(WorldState& w) {
  FillPlanes(w);
  for (int32_t column = 0; column < kScreenWidth; ++column) RenderColumn(w, column);
  reference::RenderSprites(w, 1);
  reference::RenderGlass(w);
  reference::RenderSprites(w, 2);
}

}  // namespace tavik::reference
