// Pixels, rectangles, glyphs, text and numbers on the framebuffer, with their clipping at the screen edges.
#include "render/framebuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "core/cp1251.h"
#include "render/font.h"
#include "world_fixture.h"

namespace tavik {
namespace {

constexpr uint32_t kBackground = 0x123456;
constexpr uint32_t kInk = 0xFF8000;

struct Point {
  int32_t x, y;
};

class FramebufferTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Clear(W());
  }
  static void Clear(WorldState& w) {
    for (uint32_t& p : w.Frame.Pixels) p = kBackground;
  }
  uint32_t At(int32_t x, int32_t y) { return W().Frame.Pixels[y * kScreenWidth + x]; }
  int32_t ChangedCount() {
    int32_t n = 0;
    for (uint32_t p : W().Frame.Pixels) n += p != kBackground;
    return n;
  }
  // Exactly the rectangle (clipped to the screen by the caller) holds colour; every other pixel is untouched.
  ::testing::AssertionResult FrameIsRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
    for (int32_t py = 0; py < kScreenHeight; ++py) {
      for (int32_t px = 0; px < kScreenWidth; ++px) {
        const bool inside = px >= x && px < x + width && py >= y && py < y + height;
        const uint32_t want = inside ? colour : kBackground;
        if (At(px, py) != want) {
          return ::testing::AssertionFailure()
                 << "pixel (" << px << ", " << py << ") is " << std::hex << At(px, py) << ", want " << want;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }
  // Exactly the listed pixels hold colour; every other pixel is untouched.
  ::testing::AssertionResult FrameIsPoints(const std::vector<Point>& points, uint32_t colour) {
    int32_t found = 0;
    for (const Point& p : points) {
      if (At(p.x, p.y) != colour) return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") not set";
      ++found;
    }
    if (ChangedCount() != found) {
      return ::testing::AssertionFailure() << ChangedCount() << " pixels changed, want " << found;
    }
    return ::testing::AssertionSuccess();
  }
  static bool SameFrame(const WorldState& a, const WorldState& b) {
    return std::memcmp(a.Frame.Pixels, b.Frame.Pixels, sizeof(a.Frame.Pixels)) == 0;
  }
};

TEST_F(FramebufferTest, FrameCheckersRejectAStrayPixel) {
  FillRect(W().Frame, 2, 3, 4, 5, kInk);
  PutPixel(W().Frame, 100, 100, kInk);
  EXPECT_FALSE(FrameIsRect(2, 3, 4, 5, kInk));
  EXPECT_FALSE(FrameIsPoints({{2, 3}}, kInk));
  Clear(W());
  PutPixel(W().Frame, 7, 8, kInk);
  EXPECT_FALSE(FrameIsPoints({{7, 9}}, kInk));
}

TEST_F(FramebufferTest, PutPixelWritesOnlyInsideTheScreen) {
  const struct {
    int32_t x, y;
    bool inside;
  } cases[] = {{0, 0, true},          {319, 239, true},      {319, 0, true},   {0, 239, true},
               {320, 0, false},       {0, 240, false},       {-1, 5, false},   {5, -1, false},
               {INT32_MAX, 0, false}, {0, INT32_MIN, false}, {-320, 1, false}, {320 * 2, 0, false}};
  for (const auto& c : cases) {
    Clear(W());
    PutPixel(W().Frame, c.x, c.y, kInk);
    if (c.inside) {
      EXPECT_TRUE(FrameIsPoints({{c.x, c.y}}, kInk)) << c.x << "," << c.y;
    } else {
      EXPECT_EQ(ChangedCount(), 0) << c.x << "," << c.y;
    }
  }
  Clear(W());
  PutPixel(W().Frame, 319, 239, kInk);
  EXPECT_EQ(W().Frame.Pixels[kPixelCount - 1], kInk);
}

TEST_F(FramebufferTest, FillRectCoversExactlyTheIntersectionWithTheScreen) {
  const struct {
    int32_t x, y, width, height;
    int32_t clipX, clipY, clipWidth, clipHeight;  // clipWidth 0: nothing drawn
  } cases[] = {
      {-10, -10, 20, 20, 0, 0, 10, 10},
      {10, 20, 3, 4, 10, 20, 3, 4},
      {310, 230, 20, 20, 310, 230, 10, 10},
      {-5, 3, 400, 2, 0, 3, 320, 2},
      {0, 0, 320, 240, 0, 0, 320, 240},
      {319, 239, 1, 1, 319, 239, 1, 1},
      {5, 5, 0, 10, 0, 0, 0, 0},
      {5, 5, 10, -3, 0, 0, 0, 0},
      {5, 5, -4, -4, 0, 0, 0, 0},
      {320, 0, 5, 5, 0, 0, 0, 0},
      {0, 240, 5, 5, 0, 0, 0, 0},
      {-20, 0, 20, 5, 0, 0, 0, 0},
      {-100, -100, INT32_MAX, INT32_MAX, 0, 0, 320, 240},
      {INT32_MAX - 1, 0, INT32_MAX, 1, 0, 0, 0, 0},
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Clear(W());
    FillRect(W().Frame, c.x, c.y, c.width, c.height, kInk);
    EXPECT_TRUE(FrameIsRect(c.clipX, c.clipY, c.clipWidth, c.clipHeight, kInk))
        << c.x << "," << c.y << " " << c.width << "x" << c.height;
  }
}

TEST_F(FramebufferTest, DrawRectOutlineDrawsTheBorderClippedPerPixel) {
  const struct {
    int32_t x, y, width, height;
    std::vector<Point> pixels;
  } cases[] = {
      {0, 0, 1, 1, {{0, 0}}},
      {5, 5, 0, 10, {}},
      {5, 5, 10, 0, {}},
      {5, 5, -3, 4, {}},
      {10, 20, 4, 1, {{10, 20}, {11, 20}, {12, 20}, {13, 20}}},
      {10, 20, 1, 3, {{10, 20}, {10, 21}, {10, 22}}},
      {10,
       20,
       4,
       3,
       {{10, 20}, {11, 20}, {12, 20}, {13, 20}, {10, 22}, {11, 22}, {12, 22}, {13, 22}, {10, 21}, {13, 21}}},
      // Only the bottom and right sides of this one reach the screen.
      {-2, -2, 5, 4, {{0, 1}, {1, 1}, {2, 1}, {2, 0}}},
      {318, 238, 5, 5, {{318, 238}, {319, 238}, {318, 239}}},
  };
  for (const auto& c : cases) {
    Clear(W());
    DrawRectOutline(W().Frame, c.x, c.y, c.width, c.height, kInk);
    EXPECT_TRUE(FrameIsPoints(c.pixels, kInk)) << c.x << "," << c.y << " " << c.width << "x" << c.height;
  }
  Clear(W());
  DrawRectOutline(W().Frame, 0, 0, 320, 240, kInk);
  EXPECT_EQ(ChangedCount(), 2 * 320 + 2 * 238);
  EXPECT_EQ(At(1, 1), kBackground);
}

// The pixels a glyph should leave, from its row bytes: ink where a bit is set, black one down and right of
// each ink pixel unless that spot is ink itself, everything else untouched.
std::vector<uint32_t> ExpectedGlyphCell(int32_t code, uint32_t colour, uint32_t background) {
  std::vector<uint32_t> cell(9 * 9, background);
  const uint8_t* g = kFont8x8 + code * 8;
  for (int32_t r = 0; r < 8; ++r) {
    for (int32_t c = 0; c < 8; ++c) {
      if (g[r] & (0x80 >> c)) cell[(r + 1) * 9 + c + 1] = 0x000000;
    }
  }
  for (int32_t r = 0; r < 8; ++r) {
    for (int32_t c = 0; c < 8; ++c) {
      if (g[r] & (0x80 >> c)) cell[r * 9 + c] = colour;
    }
  }
  return cell;
}

TEST_F(FramebufferTest, DrawGlyphDrawsInkOverItsShadowAndLeavesClearBitsAlone) {
  for (int32_t code : {0x41, 0xC4, 0xFF, 0x08, 0x30}) {
    Clear(W());
    DrawGlyph(W().Frame, 40, 50, code, kInk);
    const std::vector<uint32_t> want = ExpectedGlyphCell(code, kInk, kBackground);
    int32_t changed = 0;
    for (int32_t r = 0; r < 9; ++r) {
      for (int32_t c = 0; c < 9; ++c) {
        EXPECT_EQ(At(40 + c, 50 + r), want[r * 9 + c]) << "code " << code << " at " << c << "," << r;
        changed += want[r * 9 + c] != kBackground;
      }
    }
    EXPECT_EQ(ChangedCount(), changed) << "code " << code << " drew outside its 9 by 9 cell";
  }
  // Worked by hand for 'A' (rows 0x38 0x44 ...): ink across the top, shadow under it where row 1 is clear.
  Clear(W());
  DrawGlyph(W().Frame, 0, 0, 'A', kInk);
  EXPECT_EQ(At(2, 0), kInk);
  EXPECT_EQ(At(1, 0), kBackground);
  EXPECT_EQ(At(3, 1), 0x000000u);
  EXPECT_EQ(At(1, 1), kInk);
  EXPECT_EQ(At(6, 7), 0x000000u);  // shadow of row 6, column 5
  EXPECT_EQ(At(6, 8), kBackground);
}

TEST_F(FramebufferTest, DrawGlyphUsesOnlyTheLowByteOfTheCode) {
  auto reference = test::MakeWorld();
  Clear(*reference);
  DrawGlyph(reference->Frame, 100, 100, 0x41, kInk);
  for (int32_t code : {0x141, 0x7F41, -191 /* 0xFFFFFF41 */}) {
    Clear(W());
    DrawGlyph(W().Frame, 100, 100, code, kInk);
    EXPECT_TRUE(SameFrame(W(), *reference)) << code;
  }
}

TEST_F(FramebufferTest, BlankGlyphsDrawNothing) {
  for (int32_t code : {0x20, 0x00, 0xA0, 0x100, 0x120}) {
    DrawGlyph(W().Frame, 10, 10, code, kInk);
    EXPECT_EQ(ChangedCount(), 0) << code;
  }
}

TEST_F(FramebufferTest, DrawGlyphAtTheCornersDropsWhatFallsOff) {
  // Bottom right: only the top-left part of the glyph lands, nothing wraps into the next row or column 0.
  DrawGlyph(W().Frame, 316, 236, 0x08, kInk);  // the inverse bullet fills most of its 6 by 8 box
  EXPECT_EQ(At(316, 236), kInk);
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      if (x < 316 || y < 236) {
        ASSERT_EQ(At(x, y), kBackground) << x << "," << y;
      }
    }
  }
  // Top left: glyph column 1 and row 1 land on the screen's first column and row.
  Clear(W());
  DrawGlyph(W().Frame, -1, -1, 0x08, kInk);
  EXPECT_EQ(At(0, 0), kInk);
  EXPECT_EQ(At(4, 6), kInk);
  EXPECT_EQ(At(5, 7), 0x000000u);  // shadow of glyph row 7, column 5
  EXPECT_EQ(At(6, 7), kBackground);
}

// Positions at the ends of the 32-bit range: nothing lands and, under UBSan, nothing overflows on the way.
TEST_F(FramebufferTest, GlyphsAndTextAtTheEndsOfTheIntegerRangeDrawNothing) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const int32_t places[][2] = {{kMax, 10}, {10, kMax}, {kMax, kMax}, {kMax - 3, kMax - 3},
                               {kMin, 10}, {10, kMin}, {kMin, kMin}, {kMin + 5, 10}};
  for (const auto& at : places) {
    DrawGlyph(W().Frame, at[0], at[1], 0x08, kInk);
    DrawText(W().Frame, at[0], at[1], "WIDE TEXT", kInk);
  }
  // Just off the top left: neither the ink nor its shadow reaches row or column 0.
  DrawGlyph(W().Frame, -9, 10, 0x08, kInk);
  DrawGlyph(W().Frame, 10, -9, 0x08, kInk);
  DrawText(W().Frame, kMax - 20, 10, "a text that runs past the end of the range", kInk);
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    for (int32_t x = 0; x < kScreenWidth; ++x) ASSERT_EQ(At(x, y), kBackground) << x << "," << y;
  }
}

TEST_F(FramebufferTest, DrawTextClipsAtTheRightEdge) {
  DrawText(W().Frame, 316, 50, "AB", kInk);
  auto reference = test::MakeWorld();
  Clear(*reference);
  DrawGlyph(reference->Frame, 316, 50, 'A', kInk);
  EXPECT_TRUE(SameFrame(W(), *reference));
  // Columns 0..3 of 'A' land, and its shadow up to column 319; the rest is dropped.
  EXPECT_EQ(At(318, 50), kInk);  // row 0 column 2
  EXPECT_EQ(At(319, 51), 0x000000u);
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    for (int32_t x = 0; x < 316; ++x) ASSERT_EQ(At(x, y), kBackground) << x << "," << y;
  }
}

TEST_F(FramebufferTest, DrawTextDrawsEachByteAsItsGlyphEightPixelsApart) {
  static constexpr Cp1251Text kCyrillic("ДЯ");
  const struct {
    const char* text;
    std::vector<int32_t> codes;
  } cases[] = {
      {"Hi!", {'H', 'i', '!'}},
      {kCyrillic.c_str(), {0xC4, 0xDF}},     // bytes above 0x7F are not taken as negative
      {"\x01\x1F\x7F", {0x01, 0x1F, 0x7F}},  // control bytes draw their pictographs
      {"", {}},
  };
  for (const auto& c : cases) {
    Clear(W());
    DrawText(W().Frame, 20, 30, c.text, kInk);
    auto reference = test::MakeWorld();
    Clear(*reference);
    for (size_t i = 0; i < c.codes.size(); ++i) {
      DrawGlyph(reference->Frame, 20 + 8 * static_cast<int32_t>(i), 30, c.codes[i], kInk);
    }
    EXPECT_TRUE(SameFrame(W(), *reference)) << c.codes.size() << " glyphs";
  }
}

TEST_F(FramebufferTest, DrawNumberWritesUnsignedDecimal) {
  const int32_t negativeCount = -5;
  const struct {
    uint32_t value;
    const char* digits;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {10, "10"},
      {100, "100"},
      {1234567890, "1234567890"},
      {4294967295u, "4294967295"},
      {static_cast<uint32_t>(negativeCount), "4294967291"},
  };
  for (const auto& c : cases) {
    Clear(W());
    DrawNumber(W().Frame, 8, 9, c.value, kInk);
    auto reference = test::MakeWorld();
    Clear(*reference);
    DrawText(reference->Frame, 8, 9, c.digits, kInk);
    EXPECT_TRUE(SameFrame(W(), *reference)) << c.value;
    EXPECT_GT(ChangedCount(), 0) << c.value;
  }
}

}  // namespace
}  // namespace tavik
