// Drawing wall spans and the planes around them, against the frame painted pixel by pixel.
#include "render/wall_spans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tavik {
namespace {

constexpr uint32_t kUpper = 0x203040;
constexpr uint32_t kLower = 0x506070;

// A texture column whose every row is its own colour, so that a wrong row or a wrong span shows.
std::vector<uint32_t> StripedTexture() {
  std::vector<uint32_t> texels(kTextureSize * kTextureSize);
  for (int32_t i = 0; i < kTextureSize * kTextureSize; ++i) texels[i] = 0xFF000000u | (0x9E3779u * (i + 1) & 0xFFFFFF);
  return texels;
}

// Spans of the given widths and heights left to right; the last one is stretched to column 319.
std::vector<WallSpan> MakeSpans(const std::vector<uint32_t>& texels, const std::vector<int32_t>& widths,
                                const std::vector<int32_t>& halves) {
  std::vector<WallSpan> spans;
  int32_t column = 0;
  for (size_t i = 0; i < widths.size() && column < kScreenWidth; ++i) {
    WallSpan s{};
    s.FirstColumn = column;
    s.Columns = i + 1 == widths.size() ? kScreenWidth - column : std::min(widths[i], kScreenWidth - column);
    s.Top = std::max(120 - halves[i], 0);
    s.Bottom = std::min(120 + halves[i], kScreenHeight - 1);
    s.Texels = texels.data() + static_cast<int32_t>(i % kTextureSize);
    s.Step = 0x800000u / static_cast<uint32_t>(2 * halves[i] + 1);
    s.TexPos = 0x10000u * static_cast<uint32_t>(i % 7);
    constexpr SpanShade kShades[] = {SpanShade::Unlit, SpanShade::Fog, SpanShade::Lit, SpanShade::Unlit};
    s.Shade = kShades[i % 4];
    s.Shift = static_cast<uint32_t>(i % 3);
    constexpr uint32_t kMasks[] = {0xFFFFFFFF, 0xFEFEFE, 0xFCFCFC};
    s.Mask = kMasks[s.Shift];
    s.FactorR = 256;
    s.FactorG = 128;
    s.FactorB = 64;
    spans.push_back(s);
    column += s.Columns;
  }
  return spans;
}

// Pixel by pixel, the way a column renderer draws: plane, wall, plane.
std::vector<uint32_t> Paint(const std::vector<WallSpan>& spans) {
  std::vector<uint32_t> frame(kPixelCount);
  for (const WallSpan& s : spans) {
    for (int32_t x = s.FirstColumn; x < s.FirstColumn + s.Columns; ++x) {
      for (int32_t y = 0; y < kScreenHeight; ++y) {
        uint32_t colour = y < s.Top ? kUpper : kLower;
        if (y >= s.Top && y <= s.Bottom) {
          uint32_t texPos = s.TexPos + static_cast<uint32_t>(y - s.Top) * s.Step;
          uint32_t texel = s.Texels[((texPos >> 16) & 127) << 7];
          switch (s.Shade) {
            case SpanShade::Unlit:
              colour = (texel & s.Mask) >> s.Shift;
              break;
            case SpanShade::Fog:
              colour = 0x111111;
              break;
            case SpanShade::Lit:
              colour = (((texel >> 16) & 0xFF) << 16) | ((((texel >> 8) & 0xFF) * 128 >> 8) << 8) |
                       ((texel & 0xFF) * 64 >> 8);
              break;
          }
        }
        frame[y * kScreenWidth + x] = colour;
      }
    }
  }
  return frame;
}

// Narrow spans beside taller and shorter ones (what a narrow span writes past its edge must not survive), walls
// reaching the top and bottom rows, a skyline that rises, falls and zigzags, and narrow spans at the right edge.
TEST(WallSpansTest, EveryPixelIsThePlaneOrItsSpansTexel) {
  struct Case {
    const char* name;
    std::vector<int32_t> widths;
    std::vector<int32_t> halves;
  } cases[] = {
      {"one wide wall", {320}, {40}},
      {"zigzag of narrow spans", std::vector<int32_t>(200, 1), {}},
      {"threes and fours", {3, 4, 3, 3, 4, 3, 4, 4, 3, 3}, {10, 100, 5, 0, 119, 140, 60, 60, 2, 90}},
      {"rising then falling", std::vector<int32_t>(107, 3), {}},
      {"narrow spans at the right edge", {316, 1, 1, 1, 1}, {30, 80, 3, 200, 0}},
      {"right edge, three then one", {316, 3, 1}, {50, 0, 70}},
      {"full-height walls", {2, 5, 1, 9, 4}, {120, 300, 0, 119, 121}},
  };
  for (Case& c : cases) {
    if (c.halves.empty()) {
      for (size_t i = 0; i < c.widths.size(); ++i) {
        int32_t i32 = static_cast<int32_t>(i);
        c.halves.push_back(c.name[0] == 'z' ? (i % 2 == 0 ? i32 % 50 : 130 - i32 % 61)
                                            : (i32 < 53 ? i32 * 2 : (106 - i32) * 2));
      }
    }
    std::vector<uint32_t> texels = StripedTexture();
    std::vector<WallSpan> spans = MakeSpans(texels, c.widths, c.halves);
    std::vector<uint32_t> want = Paint(spans);
    std::vector<uint32_t> got(kPixelCount, 0xDEADBEEF);
    DrawWallSpans(got.data(), spans.data(), static_cast<int32_t>(spans.size()), kUpper, kLower);
    for (int32_t i = 0; i < kPixelCount; ++i) {
      ASSERT_EQ(got[i], want[i]) << c.name << ": pixel " << i % kScreenWidth << "," << i / kScreenWidth;
    }
  }
}

}  // namespace
}  // namespace tavik
