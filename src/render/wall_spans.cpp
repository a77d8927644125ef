// Drawing the wall spans the ray walk produced, with the two planes around them, into the frame.
#include "render/wall_spans.h"

#include <algorithm>
#include <cstdint>

#include "render/lighting.h"

namespace tavik {

namespace {

constexpr uint32_t kFogColour = 0x111111;
// Columns drawn together: one cache line of the frame per row.
constexpr int32_t kTileWidth = 16;
// Rows drawn together in a tile. A whole column would not stay cached: the frame's rows are 1280 bytes apart,
// so a column's rows fall into a few cache sets and evict each other before the next column reuses them.
constexpr int32_t kBlockRows = 48;

inline void FillRows(uint32_t* pixel, int32_t rows, int32_t width, uint32_t colour) {
  for (int32_t r = 0; r < rows; ++r, pixel += kScreenWidth) {
    for (int32_t x = 0; x < width; ++x) pixel[x] = colour;
  }
}

// Rows of one span across width columns (kWidth of them when it is not 0); shade maps a texel to the pixel.
template <int32_t kWidth, typename Shade>
inline void DrawRowsOf(uint32_t* pixel, const uint32_t* texels, int32_t rows, int32_t width, uint32_t texPos,
                       uint32_t step, Shade shade) {
  if constexpr (kWidth != 0) width = kWidth;
  for (int32_t r = 0; r < rows; ++r, pixel += kScreenWidth) {
    uint32_t colour = shade(texels[((texPos >> 16) & 127) << 7]);
    for (int32_t x = 0; x < width; ++x) pixel[x] = colour;
    texPos += step;
  }
}

// The common run widths (three or four columns share a ray on the standard view tables) get their own loops.
template <typename Shade>
inline void DrawRows(uint32_t* pixel, const uint32_t* texels, int32_t rows, int32_t width, uint32_t texPos,
                     uint32_t step, Shade shade) {
  switch (width) {
    case 1:
      return DrawRowsOf<1>(pixel, texels, rows, width, texPos, step, shade);
    case 2:
      return DrawRowsOf<2>(pixel, texels, rows, width, texPos, step, shade);
    case 3:
      return DrawRowsOf<3>(pixel, texels, rows, width, texPos, step, shade);
    case 4:
      return DrawRowsOf<4>(pixel, texels, rows, width, texPos, step, shade);
    default:
      return DrawRowsOf<0>(pixel, texels, rows, width, texPos, step, shade);
  }
}

// Rows first..last of the columns x..x + width - 1 of one span, planes included.
void DrawSegment(uint32_t* pixels, const WallSpan& s, int32_t x, int32_t width, int32_t first, int32_t last,
                 uint32_t upper, uint32_t lower) {
  int32_t top = std::max(s.Top, first);
  int32_t bottom = std::min(s.Bottom, last);
  // Above the span lies only the upper plane (Top is at most the horizon), below it only the lower one.
  if (first < top) FillRows(pixels + first * kScreenWidth + x, std::min(top, last + 1) - first, width, upper);
  if (bottom < last) {
    int32_t from = std::max(bottom + 1, first);
    FillRows(pixels + from * kScreenWidth + x, last + 1 - from, width, lower);
  }
  if (top > bottom) return;
  uint32_t* pixel = pixels + top * kScreenWidth + x;
  int32_t rows = bottom - top + 1;
  uint32_t texPos = s.TexPos + static_cast<uint32_t>(top - s.Top) * s.Step;
  switch (s.Shade) {
    case SpanShade::Fog:
      FillRows(pixel, rows, width, kFogColour);
      break;
    case SpanShade::Unlit: {
      uint32_t mask = s.Mask;
      uint32_t shift = s.Shift;
      DrawRows(pixel, s.Texels, rows, width, texPos, s.Step,
               [mask, shift](uint32_t texel) { return (texel & mask) >> shift; });
      break;
    }
    case SpanShade::Lit: {
      uint32_t r = s.FactorR;
      uint32_t g = s.FactorG;
      uint32_t b = s.FactorB;
      DrawRows(pixel, s.Texels, rows, width, texPos, s.Step,
               [r, g, b](uint32_t texel) { return ScaleColour(texel, r, g, b); });
      break;
    }
  }
}

}  // namespace

void DrawWallSpans(uint32_t* pixels, const WallSpan* spans, int32_t count, uint32_t upper, uint32_t lower) {
  // Tiles follow the cache lines; every row starts at the same place in a line, rows being 20 lines long.
  int32_t misalignment = static_cast<int32_t>((reinterpret_cast<uintptr_t>(pixels) / sizeof(uint32_t)) % kTileWidth);
  int32_t first = 0;
  for (int32_t tileX = 0, tileEnd = kTileWidth - misalignment; tileX < kScreenWidth;
       tileX = tileEnd, tileEnd += kTileWidth) {
    tileEnd = std::min(tileEnd, kScreenWidth);
    while (spans[first].FirstColumn + spans[first].Columns <= tileX) ++first;
    int32_t end = first;
    int32_t minTop = kScreenHeight;
    int32_t maxBottom = -1;
    for (; end < count && spans[end].FirstColumn < tileEnd; ++end) {
      minTop = std::min(minTop, spans[end].Top);
      maxBottom = std::max(maxBottom, spans[end].Bottom);
    }
    // Rows that no span of the tile reaches are plane all across.
    int32_t width = tileEnd - tileX;
    FillRows(pixels + tileX, minTop, width, upper);
    FillRows(pixels + (maxBottom + 1) * kScreenWidth + tileX, kScreenHeight - 1 - maxBottom, width, lower);
    for (int32_t blockTop = minTop; blockTop <= maxBottom; blockTop += kBlockRows) {
      int32_t blockBottom = std::min(blockTop + kBlockRows - 1, maxBottom);
      for (int32_t i = first; i < end; ++i) {
        const WallSpan& s = spans[i];
        int32_t x = std::max(s.FirstColumn, tileX);
        int32_t segmentEnd = std::min(s.FirstColumn + s.Columns, tileEnd);
        DrawSegment(pixels, s, x, segmentEnd - x, blockTop, blockBottom, upper, lower);
      }
    }
  }
}

}  // namespace tavik
