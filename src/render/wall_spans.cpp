// Drawing the wall spans the ray walk produced, with the two planes around them, into the frame.
#include "render/wall_spans.h"

#include <algorithm>
#include <cstdint>

#include "render/lighting.h"
#include "render/pixel_fill.h"
#include "render/view_geometry.h"

namespace tavik {

namespace {

// Rows drawn together, span after span: the upper half of the frame, then the lower. The next span writes into
// the cache lines of this one's rows, so they should still be cached; but rows are 1280 bytes apart, and a column
// of them falls into a quarter of the sets of a 32 KB 8-way cache, 128 lines. Half a column fits, a whole one
// does not (measured: drawn whole, the unlit tour takes a quarter longer).
constexpr int32_t kBlockRows = 120;

inline void FillRows(uint32_t* pixel, int32_t rows, int32_t width, uint32_t colour) {
#if defined(__SSE2__)
  if (width == 4) {
    // Distant walls are fog, four columns a row in one store.
    const __m128i four = _mm_set1_epi32(static_cast<int32_t>(colour));
    for (int32_t r = 0; r < rows; ++r, pixel += kScreenWidth) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), four);
    }
    return;
  }
#endif
  for (int32_t r = 0; r < rows; ++r, pixel += kScreenWidth) {
    for (int32_t x = 0; x < width; ++x) pixel[x] = colour;
  }
}

// Rows of one span across width columns (kWidth of them when it is not 0); shade maps a texel to the pixel.
template <int32_t kWidth, typename Shade>
inline void DrawRowsOf(uint32_t* pixel, const uint32_t* texels, int32_t rows, int32_t width, uint32_t texPos,
                       uint32_t step, Shade shade) {
  if constexpr (kWidth != 0) width = kWidth;
  int32_t r = 0;
#if defined(__SSE2__)
  if constexpr (kWidth == 4) {
    // Four rows at a time: their four texels are shaded side by side, and each row stores its own lane.
    auto texel = [texels](uint32_t position) { return static_cast<int32_t>(texels[((position >> 16) & 127) << 7]); };
    for (; r + 4 <= rows; r += 4, pixel += 4 * kScreenWidth, texPos += 4 * step) {
      const __m128i colours = shade.Quad(
          _mm_setr_epi32(texel(texPos), texel(texPos + step), texel(texPos + 2 * step), texel(texPos + 3 * step)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), _mm_shuffle_epi32(colours, 0x00));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + kScreenWidth), _mm_shuffle_epi32(colours, 0x55));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + 2 * kScreenWidth), _mm_shuffle_epi32(colours, 0xAA));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + 3 * kScreenWidth), _mm_shuffle_epi32(colours, 0xFF));
    }
  }
#endif
  for (; r < rows; ++r, pixel += kScreenWidth) {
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
  // Narrower spans write four columns, one store a row: whatever lands right of the span is drawn again by the
  // spans and plane rectangles that follow.
  int32_t width = s.Columns < 4 && s.FirstColumn + 4 <= kScreenWidth ? 4 : s.Columns;
  uint32_t texPos = s.TexPos + static_cast<uint32_t>(top - s.Top) * s.Step;
  switch (s.Shade) {
    case SpanShade::Fog:
      FillRows(pixel, rows, width, kFogColour);
      break;
    case SpanShade::Unlit: {
      DrawRows(pixel, s.Texels, rows, width, texPos, s.Step, UnlitShade{s.Mask, s.Shift});
      break;
    }
    case SpanShade::Lit: {
      DrawRows(pixel, s.Texels, rows, width, texPos, s.Step, ColourScaler(s.FactorR, s.FactorG, s.FactorB));
      break;
    }
  }
}

// Cuts what the spans leave of one plane into rectangles, at most one per span. Seen from the plane's own edge of
// the screen (row 0 for the upper plane, the last row for the lower), a span leaves a column of Depth rows, and
// the rectangles are the horizontal strips of that skyline: a stack holds the strips still open, lowest first.
template <typename DepthOf, typename Emit>
void CutSkyline(const WallSpan* spans, int32_t count, DepthOf depthOf, Emit emit) {
  struct Strip {
    int32_t Left;
    int32_t Depth;
  };
  Strip open[kScreenWidth + 1];
  int32_t top = 0;
  open[0] = {0, 0};
  for (int32_t i = 0; i <= count; ++i) {
    const int32_t column = i < count ? spans[i].FirstColumn : kScreenWidth;
    const int32_t depth = i < count ? depthOf(spans[i]) : 0;
    int32_t left = column;
    while (open[top].Depth > depth) {
      const Strip strip = open[top--];
      emit(strip.Left, column, std::max(depth, open[top].Depth), strip.Depth);
      left = strip.Left;
    }
    if (open[top].Depth < depth) open[++top] = {left, depth};
  }
}

// Both planes' rectangles; returns how many.
int32_t CutPlanes(const WallSpan* spans, int32_t count, uint32_t upper, uint32_t lower, PixelRect* rects) {
  int32_t n = 0;
  // Depths from depth0 to depth1 (exclusive) below row 0, or above the last row.
  CutSkyline(
      spans, count, [](const WallSpan& s) { return s.Top; },
      [&](int32_t left, int32_t right, int32_t depth0, int32_t depth1) {
        rects[n++] = {left, right, depth0, depth1 - 1, upper};
      });
  CutSkyline(
      spans, count, [](const WallSpan& s) { return kScreenHeight - 1 - s.Bottom; },
      [&](int32_t left, int32_t right, int32_t depth0, int32_t depth1) {
        rects[n++] = {left, right, kScreenHeight - depth1, kScreenHeight - 1 - depth0, lower};
      });
  return n;
}

}  // namespace

void DrawWallSpans(uint32_t* pixels, const WallSpan* spans, int32_t count, uint32_t upper, uint32_t lower) {
  // Each pixel is written once: the planes are cut into rectangles around the walls and filled row by row, and the
  // walls drawn beside them. Filling the planes whole and drawing the walls over them would move a good half of
  // the frame through the cache twice.
  PixelRect rects[2 * kScreenWidth];
  int32_t rectCount = CutPlanes(spans, count, upper, lower, rects);
  for (int32_t first = 0; first < kScreenHeight; first += kBlockRows) {
    int32_t last = std::min(first + kBlockRows - 1, kScreenHeight - 1);
    for (int32_t i = 0; i < count; ++i) {
      const WallSpan& s = spans[i];
      if (s.Top > last || s.Bottom < first) continue;
      DrawSpanRows(pixels, s, first, last);
    }
    FillRects(pixels, rects, rectCount, first, last);
  }
}

}  // namespace tavik
