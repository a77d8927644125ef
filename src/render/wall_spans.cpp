// Drawing the wall spans the ray walk produced, with the two planes around them, into the frame.
#include "render/wall_spans.h"

#include <algorithm>
#include <cstdint>

#include "render/lighting.h"

namespace tavik {

namespace {

constexpr uint32_t kFogColour = 0x111111;
constexpr int32_t kHorizonRow = 120;
// Rows drawn together, span after span. A whole column would not stay cached: the frame's rows are 1280 bytes
// apart, so a column's rows fall into a few cache sets and evict each other before the next span reuses them.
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

// Rows first..last of one span, over all the columns that share its ray.
void DrawSpanRows(uint32_t* pixels, const WallSpan& s, int32_t first, int32_t last) {
  int32_t top = std::max(s.Top, first);
  int32_t bottom = std::min(s.Bottom, last);
  uint32_t* pixel = pixels + top * kScreenWidth + s.FirstColumn;
  int32_t rows = bottom - top + 1;
  int32_t width = s.Columns;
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
      DrawRows(pixel, s.Texels, rows, width, texPos, s.Step, ColourScaler(s.FactorR, s.FactorG, s.FactorB));
      break;
    }
  }
}

}  // namespace

void DrawWallSpans(uint32_t* pixels, const WallSpan* spans, int32_t count, uint32_t upper, uint32_t lower) {
  // Filling the planes whole runs at memory speed; the walls then overwrite their part of them.
  std::fill(pixels, pixels + kHorizonRow * kScreenWidth, upper);
  std::fill(pixels + kHorizonRow * kScreenWidth, pixels + kPixelCount, lower);
  for (int32_t first = 0; first < kScreenHeight; first += kBlockRows) {
    int32_t last = std::min(first + kBlockRows - 1, kScreenHeight - 1);
    for (int32_t i = 0; i < count; ++i) {
      const WallSpan& s = spans[i];
      if (s.Top > last || s.Bottom < first) continue;
      DrawSpanRows(pixels, s, first, last);
    }
  }
}

}  // namespace tavik
