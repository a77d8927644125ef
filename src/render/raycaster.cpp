// The wall raycaster: camera choice, plane colours, the ray walk and column records; wall_spans.cpp draws.
#include "render/raycaster.h"

#include <algorithm>

#include "core/trig.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/lighting.h"
#include "render/sprites.h"
#include "render/view_geometry.h"
#include "render/wall_spans.h"

namespace tavik {

namespace {

constexpr int32_t kLastRow = kScreenHeight - 1;
constexpr uint32_t kProjection = 0x3BC000;  // 15296 rows × 256: one cell is 239 rows tall one cell away
constexpr int32_t kNoCrossing = 0x3FFFFFFF;
constexpr int32_t kPaddedSize = kGridSize + 2;
constexpr uint32_t kMuzzleFlashBoost = 0x202020;

// The DDA state of one axis of one ray, in 1/256 map units.
struct RayAxis {
  int32_t Step;
  int32_t Delta;
  int32_t SideDist;
};

// delta is the axis's entry of the view tables' delta tables for the ray's angle.
RayAxis SetUpAxis(int32_t dir, int32_t delta, int32_t position) {
  RayAxis axis;
  // The eye's offset inside its cell; the mask equals position - (position >> 6) * 64 for negative positions too.
  int64_t offset = position & 63;
  if (dir == 0) {
    axis.Step = 1;
    axis.Delta = kNoCrossing;
    axis.SideDist = kNoCrossing;
    return axis;
  }
  axis.Delta = delta;
  if (dir < 0) {
    axis.Step = -1;
  } else {
    axis.Step = 1;
    offset = 64 - offset;
  }
  axis.SideDist = static_cast<int32_t>((offset * axis.Delta) >> 6);
  return axis;
}

// The walk's sums wrap rather than overflow: only a ray with both directions 0 (view tables not built yet) steps
// far enough past its sentinels to reach the limit.
inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// CellAt for the walk, where a call per step costs more than the rest of the step: 1 outside the grid. A negative
// coordinate sets the high bits, so one unsigned compare checks all four borders.
inline int32_t KindAt(const uint8_t* grid, int32_t x, int32_t y) {
  if ((static_cast<uint32_t>(x) | static_cast<uint32_t>(y)) >= static_cast<uint32_t>(kGridSize)) return 1;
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

}  // namespace

// The plane colours, lit by the eye's own cell; unlit, they flash brighter with the muzzle.
void PlaneColours(const RenderInputs& v, const RenderCamera& camera, uint32_t& upper, uint32_t& lower) {
  const LightFactors light = ShadeAt(v, camera, camera.X, camera.Y, 0, 0);
  upper = ApplyLight(light, v.Level.CeilingColour);
  lower = ApplyLight(light, v.Level.FloorColour);
  if (v.Lighting.Settings.Mode == 0 && v.MuzzleFlashTimer != 0) {
    upper += kMuzzleFlashBoost;
    lower += kMuzzleFlashBoost;
  }
}

namespace {

// The column records of count columns from column (rounded up to four for short runs, which the next ray
// overwrites) for a ray that met wall and, when glass is given, a pane in front of it.
inline void WriteColumnRecords(ColumnBuffers& columns, int32_t column, int32_t count, const FaceHit& wall,
                               const FaceHit* glass, int32_t glassSide) {
  // One loop for all the records: filled one array at a time, the short runs would each become a library call.
  // Runs of up to four columns write four, a loop of fixed length: the rays are cast left to right, so the next
  // ray writes its own records over what lands past this run, and a column's glass records count only where its
  // GlassDepth is set.
  const int32_t written = count <= 4 && column + 4 <= kScreenWidth ? 4 : count;
  const int32_t glassDepth = glass != nullptr ? glass->Depth : 0;
  auto write = [&](int32_t n) {
    for (int32_t c = column; c < column + n; ++c) {
      columns.WallDepth[c] = wall.Depth;
      columns.GlassDepth[c] = glassDepth;
    }
    if (glass != nullptr) {
      for (int32_t c = column; c < column + n; ++c) {
        columns.GlassTop[c] = glass->Top;
        columns.GlassBottom[c] = glass->Bottom;
        columns.GlassHeight[c] = static_cast<int32_t>(glass->Height);
        columns.GlassU[c] = glass->U;
        columns.GlassSide[c] = glassSide;
      }
    }
  };
  if (written == 4) {
    write(4);
  } else {
    write(written);
  }
}

// What drawing needs of the wall a ray met: its rows, texture column and step, and its shading, lit at the
// sample point in front of the face.
inline void FillSpan(const RenderInputs& v, const RenderCamera& cam, const FaceHit& wall, int32_t kind, int32_t side,
                     int32_t sampleX, int32_t sampleY, WallSpan& span) {
  const Texture& texture =
      kind == static_cast<int32_t>(CellKind::Portal) ? v.Textures.Portal : v.Textures.Slots[kind & 15];
  const LightFactors light = ShadeAt(v, cam, sampleX, sampleY, wall.Depth, side);

  span.Top = wall.Top;
  span.Bottom = wall.Bottom;
  span.Texels = texture.Texels + wall.U;
  span.Step = kTextureSpan / wall.Height;
  span.TexPos = static_cast<uint32_t>(wall.Top - kHorizon + static_cast<int32_t>(wall.Height / 2)) * span.Step;
  if (v.Lighting.Settings.Mode != 0) {
    span.Shade = SpanShade::Lit;
    span.FactorR = static_cast<uint32_t>(light.R);
    span.FactorG = static_cast<uint32_t>(light.G);
    span.FactorB = static_cast<uint32_t>(light.B);
  } else if (wall.Depth >= kFogFlatDepth) {
    span.Shade = SpanShade::Fog;
  } else {
    span.Shade = SpanShade::Unlit;
    const UnlitShade shade = Halvings((side == 1 ? 1u : 0u) + (wall.Depth >= kFogHalfDepth ? 1u : 0u));
    span.Mask = shade.Mask;
    span.Shift = shade.Shift;
  }
}

// Walks the ray of one column to its wall, writes the column records of span.Columns columns from it and fills
// span with what drawing needs.
void CastRay(const RenderInputs& v, ColumnBuffers& columns, const RenderCamera cam, const uint8_t* padded,
             int32_t column, WallSpan& span) {
  const ViewTables& t = v.Tables;
  uint32_t rayAngle = (static_cast<uint32_t>(t.ColumnAngleTable[column]) + static_cast<uint32_t>(cam.Angle)) &
                      static_cast<uint32_t>(kAngleMask);
  int32_t dirX = kCosTable[rayAngle];
  int32_t dirY = kSinTable[rayAngle];
  int32_t columnCos = t.ColumnCosTable[column];
  int32_t cellX = cam.X >> kCellShift;
  int32_t cellY = cam.Y >> kCellShift;
  RayAxis x = SetUpAxis(dirX, t.CosDeltaTable[rayAngle], cam.X);
  RayAxis y = SetUpAxis(dirY, t.SinDeltaTable[rayAngle], cam.Y);

  bool glassSeen = false;
  FaceHit glass{};
  int32_t glassSide = 0;
  int32_t side;
  int32_t kind;
  // Only the nearest pane of a column is drawn; the ray goes on to the wall behind it.
  auto seeGlass = [&] {
    if (glassSeen) return;
    glassSeen = true;
    glassSide = side;
    glass = ProjectFace(cam, side == 0 ? WrapSub(x.SideDist, x.Delta) : WrapSub(y.SideDist, y.Delta), columnCos, side,
                        dirX, dirY);
  };
  // The fast walk keeps the sums in 64 bits, which matches the wrapping 32-bit sums as long as they stay below
  // 2^31: they do when 33 more steps on either axis would (no axis steps more than 33 times inside the ring). Rays
  // within a hair of an axis, whose steps are huge, take the general walk.
  constexpr int64_t kSumLimit = int64_t{1} << 31;
  if (padded != nullptr && x.SideDist + 33 * int64_t{x.Delta} < kSumLimit &&
      y.SideDist + 33 * int64_t{y.Delta} < kSumLimit) {
    const uint8_t* cell = padded + (cellY + 1) * kPaddedSize + cellX + 1;
    const int64_t deltaX = x.Delta;
    const int64_t deltaY = y.Delta;
    const intptr_t cellStepX = x.Step;
    const intptr_t cellStepY = y.Step * kPaddedSize;
    const int64_t deltaSum = deltaX + deltaY;
    const intptr_t cellStepDiff = cellStepX - cellStepY;
    // The walk follows the gap between the two sums, x's less y's, which alone decides which axis steps next: a
    // step of x adds x's delta to it, a step of y takes y's away. y's sum is x's less the gap.
    int64_t sideX = x.SideDist;
    int64_t gap = sideX - y.SideDist;
    int64_t glassDist = -1;
    for (;;) {
      // Without branches: which axis steps next is too irregular for the branch predictor. The mask is all ones
      // when x steps.
      const int64_t alongX = gap >> 63;
      gap = (gap - deltaY) + (deltaSum & alongX);
      sideX += deltaX & alongX;
      cell += cellStepY + (cellStepDiff & alongX);
      kind = *cell;
      if (kind == static_cast<int32_t>(CellKind::Empty)) continue;
      side = static_cast<int32_t>(alongX) + 1;
      if (kind == static_cast<int32_t>(CellKind::Glass)) {
        if (glassDist < 0) {
          glassSide = side;
          glassDist = side == 0 ? sideX - deltaX : sideX - gap - deltaY;
        }
        continue;
      }
      if (kind != static_cast<int32_t>(CellKind::DoorOpen)) break;
    }
    x.SideDist = static_cast<int32_t>(sideX);
    y.SideDist = static_cast<int32_t>(sideX - gap);
    if (glassDist >= 0) {
      glassSeen = true;
      glass = ProjectFace(cam, static_cast<int32_t>(glassDist), columnCos, glassSide, dirX, dirY);
    }
    const int32_t offset = static_cast<int32_t>(cell - padded);
    cellX = offset % kPaddedSize - 1;
    cellY = offset / kPaddedSize - 1;
  } else {
    const uint8_t* grid = v.Level.Grid;
    for (;;) {
      if (x.SideDist < y.SideDist) {
        x.SideDist = WrapAdd(x.SideDist, x.Delta);
        cellX += x.Step;
        side = 0;
      } else {
        y.SideDist = WrapAdd(y.SideDist, y.Delta);
        cellY += y.Step;
        side = 1;
      }
      kind = KindAt(grid, cellX, cellY);
      if (kind == static_cast<int32_t>(CellKind::Empty)) continue;
      if (kind == static_cast<int32_t>(CellKind::Glass)) {
        seeGlass();
        continue;
      }
      if (kind != static_cast<int32_t>(CellKind::DoorOpen)) break;
    }
  }

  int32_t rayDist = side == 0 ? WrapSub(x.SideDist, x.Delta) : WrapSub(y.SideDist, y.Delta);
  FaceHit wall = ProjectFace(cam, rayDist, columnCos, side, dirX, dirY);
  WriteColumnRecords(columns, column, span.Columns, wall, glassSeen ? &glass : nullptr, glassSide);

  // The light is sampled one map unit in front of the face, in the open cell the ray came from.
  int32_t sampleX = static_cast<int32_t>((static_cast<int64_t>(rayDist) * dirX) >> 24) + cam.X;
  int32_t sampleY = static_cast<int32_t>((static_cast<int64_t>(rayDist) * dirY) >> 24) + cam.Y;
  if (side == 0) {
    sampleX = cellX * 64 + (x.Step > 0 ? -1 : 65);
  } else {
    sampleY = cellY * 64 + (y.Step > 0 ? -1 : 65);
  }
  FillSpan(v, cam, wall, kind, side, sampleX, sampleY, span);
}

// The first column of each run of columns that share a ray, and kScreenWidth after the last; returns how many.
int32_t FindRunStarts(const ViewTables& t, int32_t* starts) {
  starts[0] = 0;
  int32_t count = 1;
  int32_t column = 1;
#if defined(__SSE2__)
  // Four columns at a time against their left neighbours: a mask of the ones that start a run, read off bit by bit.
  for (; column + 4 <= kScreenWidth; column += 4) {
    auto at = [](const int32_t* table, int32_t c) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + c));
    };
    const __m128i same =
        _mm_and_si128(_mm_cmpeq_epi32(at(t.ColumnAngleTable, column), at(t.ColumnAngleTable, column - 1)),
                      _mm_cmpeq_epi32(at(t.ColumnCosTable, column), at(t.ColumnCosTable, column - 1)));
    for (int32_t first = ~_mm_movemask_ps(_mm_castsi128_ps(same)) & 15; first != 0; first &= first - 1) {
      starts[count++] = column + __builtin_ctz(static_cast<uint32_t>(first));
    }
  }
#endif
  // Every column writes its number at the current count, and only a run's first column moves the count on.
  for (; column < kScreenWidth; ++column) {
    starts[count] = column;
    count += static_cast<int32_t>(t.ColumnAngleTable[column] != t.ColumnAngleTable[column - 1]) |
             static_cast<int32_t>(t.ColumnCosTable[column] != t.ColumnCosTable[column - 1]);
  }
  starts[count] = kScreenWidth;
  return count;
}

}  // namespace

int32_t CastWallSpans(const RenderInputs& inputs, ColumnBuffers& columns, const RenderCamera& camera, WallSpan* spans) {
  // Neighbouring columns with the same angle offset cast the same ray and show the same pixels: cast it once. In
  // the lit modes this takes one ShadeAt for the whole run, which holds because ShadeAt depends only on its
  // arguments and the view, and the run's columns sample the same point.
  // A copy of the view that nothing else can reach: the column records written along the way cannot change it, so
  // the records it points to stay in registers instead of being loaded again after every store.
  const RenderInputs v = inputs;
  const ViewTables& t = v.Tables;
  // From inside the grid a ray never gets further than one cell past the border, where kind 1 stops it: with
  // that ring around a copy of the grid the walk needs no bounds checks.
  uint8_t ringed[kPaddedSize * kPaddedSize];
  const uint8_t* padded = nullptr;
  if ((static_cast<uint32_t>(camera.X >> kCellShift) | static_cast<uint32_t>(camera.Y >> kCellShift)) <
      static_cast<uint32_t>(kGridSize)) {
    std::fill(ringed, ringed + kPaddedSize, uint8_t{1});
    for (int32_t y = 0; y < kGridSize; ++y) {
      uint8_t* row = ringed + (y + 1) * kPaddedSize;
      row[0] = 1;
      std::copy(v.Level.Grid + y * kGridSize, v.Level.Grid + (y + 1) * kGridSize, row + 1);
      row[kPaddedSize - 1] = 1;
    }
    std::fill(ringed + (kPaddedSize - 1) * kPaddedSize, ringed + kPaddedSize * kPaddedSize, uint8_t{1});
    padded = ringed;
  }
  // Where each run starts, found without branches: a loop that stopped at every run's end would guess wrong
  // about a hundred times a frame.
  int32_t starts[kScreenWidth + 1];
  const int32_t count = FindRunStarts(t, starts);
  for (int32_t i = 0; i < count; ++i) {
    WallSpan& span = spans[i];
    span.FirstColumn = starts[i];
    span.Columns = starts[i + 1] - starts[i];
    CastRay(v, columns, camera, padded, span.FirstColumn, span);
  }
  return count;
}

void RenderView(FrameBuffer& frame, ColumnBuffers& columns, const RenderInputs& v, const RenderCamera& camera) {
  uint32_t upper;
  uint32_t lower;
  PlaneColours(v, camera, upper, lower);
  WallSpan spans[kScreenWidth];
  int32_t count = CastWallSpans(v, columns, camera, spans);
  DrawWallSpans(frame.Pixels, spans, count, upper, lower);
  RenderSpritesAndPanes(frame, columns, v, camera);
}

}  // namespace tavik
