// What a scene draws: the letterbox bars, the skip hint, subtitles cut into centred lines, and the darkness.
#include "hud/scene_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/compose.h"
#include "core/cp1251.h"
#include "render/framebuffer.h"
#include "render/view_tables.h"
#include "scene_fixture.h"

namespace tavik {
namespace {

using test::SceneTest;

// The three channels are even and non-zero, so black bars stand out against it and halving loses
// nothing: 0x5A7C3E darkens to exactly 0x2D3E1F.
constexpr uint32_t kBackground = 0x5A7C3E;

class SceneOverlayTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Painting every pixel one known colour lets a test tell an untouched pixel from a drawn one
    // anywhere on the screen.
    Fill(W(), kBackground);
  }
  static void Fill(WorldState& w, uint32_t colour) {
    for (uint32_t& p : w.Frame.Pixels) p = colour;
  }
  uint32_t At(int32_t x, int32_t y) { return W().Frame.Pixels[y * kScreenWidth + x]; }
  // The frame the overlay must give for a subtitle drawn as these lines, worked out from the layout rules alone.
  std::unique_ptr<WorldState> Expected(const std::vector<std::string>& lines, bool band) {
    auto e = test::MakeWorld();
    Fill(*e, kBackground);
    // Two bars of 52 rows leave rows 52 to 187 for the picture, which is where the corner checks
    // below look.
    FillRect(e->Frame, 0, 0, 320, 52, 0);
    FillRect(e->Frame, 0, 188, 320, 52, 0);
    DrawText(e->Frame, 232, 10, "[Tab] Skip", 0x808080);
    if (band) {
      // The band is rows 158 to 187, ending where the lower bar starts. Masking the low bit of
      // each channel first keeps the shift from carrying it into the channel below. This must come
      // before the text, or the white letters would be halved too.
      for (int32_t i = 158 * 320; i < 188 * 320; ++i) e->Frame.Pixels[i] = (e->Frame.Pixels[i] & 0xFEFEFE) >> 1;
    }
    for (size_t n = 0; n < lines.size(); ++n) {
      // Four pixels per character is half a line's width, so "Hello" starts at column 140 and a
      // full 38 characters at column 8. An empty line draws nothing but still moves the next one
      // down 10 rows.
      DrawText(e->Frame, 160 - 4 * static_cast<int32_t>(lines[n].size()), 160 + 10 * static_cast<int32_t>(n),
               lines[n].c_str(), 0xFFFFFF);
    }
    return e;
  }
  // The pixels that differ from the expected frame, and where the first of them is.
  ::testing::AssertionResult SameFrame(const WorldState& expected) {
    int32_t wrong = 0;
    int32_t first = -1;
    for (int32_t i = 0; i < kPixelCount; ++i) {
      if (W().Frame.Pixels[i] != expected.Frame.Pixels[i]) {
        if (first < 0) first = i;
        ++wrong;
      }
    }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ, the first at (" << first % 320 << ", "
                                         << first / 320 << ")";
  }
};

TEST_F(SceneOverlayTest, LetterboxBarsAndSkipHintWithoutSubtitle) {
  DrawSceneOverlay(W().Frame, HudInputsOf(W()));
  EXPECT_EQ(At(0, 0), 0u);
  EXPECT_EQ(At(319, 51), 0u);
  EXPECT_EQ(At(0, 52), kBackground);
  EXPECT_EQ(At(319, 187), kBackground);
  EXPECT_EQ(At(0, 188), 0u);
  EXPECT_EQ(At(319, 239), 0u);
  // The hint's "[" starts at column 232 of row 10.
  int32_t hint = 0;
  // Counted directly from the frame, because the expected frame draws its hint with the same
  // DrawText and could not show that both came out blank.
  for (int32_t y = 10; y < 18; ++y) {
    for (int32_t x = 232; x < 320; ++x) hint += At(x, y) == 0x808080 ? 1 : 0;
  }
  EXPECT_GT(hint, 20);
  EXPECT_TRUE(SameFrame(*Expected({}, false)));
}

constexpr auto kRussianTwoLines = Cp1251Text("ПРИВЕТ, ТАВИК!\nЁЖ И ЩИ");

struct SubtitleCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

// Has to stand above kSubtitles: these objects are initialised in the order they are defined, and
// the table copies this string.
const std::string k38(38, 'A');
// The expected lines are written out by hand, the Cyrillic ones as CP1251 bytes, so the table does
// not repeat the cutting rule or the text conversion.
const SubtitleCase kSubtitles[] = {
    {"one short line", "Hello", {"Hello"}},
    {"40 characters make 38 and 2", std::string(38, 'B') + "CD", {std::string(38, 'B'), "CD"}},
    {"38 characters and a break make an empty second line", k38 + "\n", {k38, ""}},
    {"a break is consumed and not shown", "top\nbottom", {"top", "bottom"}},
    {"an empty line still takes its row", "a\n\nb", {"a", "", "b"}},
    {"a closing break adds no line", "end\n", {"end"}},
    {"no more than three lines", "1\n2\n3\n4", {"1", "2", "3"}},
    {"a line cut at 38 continues with the next character", k38 + "xyz\nq", {k38, "xyz", "q"}},
    {"Cyrillic on two lines",
     kRussianTwoLines.c_str(),
     {"\xCF\xD0\xC8\xC2\xC5\xD2, \xD2\xC0\xC2\xC8\xCA!", "\xA8\xC6 \xC8 \xD9\xC8"}},
};

TEST_F(SceneOverlayTest, FrameComparisonCatchesOnePixel) {
  DrawSceneOverlay(W().Frame, HudInputsOf(W()));
  // Column 3 of row 170 lies between the bars. Flipping its lowest blue bit is the smallest
  // possible difference, and the second flip restores it.
  W().Frame.Pixels[170 * 320 + 3] ^= 1;
  EXPECT_FALSE(SameFrame(*Expected({}, false)));
  EXPECT_FALSE(SameFrame(*Expected({"x"}, false)));
  W().Frame.Pixels[170 * 320 + 3] ^= 1;
  EXPECT_TRUE(SameFrame(*Expected({}, false)));
}

TEST_F(SceneOverlayTest, SubtitleIsCutIntoCentredLinesOverADarkenedBand) {
  for (const SubtitleCase& c : kSubtitles) {
    SCOPED_TRACE(c.name);
    // Emptying the text table keeps the texts of earlier cases from piling up in it.
    W().Level.TextCount = 0;
    W().Scene.SubtitleText = AddText(c.text.c_str());
    // Without a fresh background the band would darken the previous case's frame a second time.
    Fill(W(), kBackground);
    DrawSceneOverlay(W().Frame, HudInputsOf(W()));
    EXPECT_TRUE(SameFrame(*Expected(c.lines, true)));
  }
}

TEST_F(SceneOverlayTest, SubtitleIndexWithoutATextIsNotDrawn) {
  AddText("only text 0");
  // Only index 0 has a text here, so 1 is the first index past the end. A refused index must leave
  // out the darkened band as well as the letters.
  for (int32_t index : {1, 31, 32, 1000, -5}) {
    SCOPED_TRACE(index);
    W().Scene.SubtitleText = index;
    Fill(W(), kBackground);
    DrawSceneOverlay(W().Frame, HudInputsOf(W()));
    EXPECT_TRUE(SameFrame(*Expected({}, false)));
  }
}

TEST_F(SceneOverlayTest, DrawTextShowsALineBreakAsItsGlyph) {
  // Only the subtitle code breaks lines; elsewhere 0x0A is one of the pictographs.
  auto glyph = test::MakeWorld();
  DrawGlyph(glyph->Frame, 40, 40, 0x0A, 0xFFFFFF);
  auto text = test::MakeWorld();
  DrawText(text->Frame, 40, 40, "\n", 0xFFFFFF);
  int32_t ink = 0;
  for (int32_t i = 0; i < kPixelCount; ++i) {
    EXPECT_EQ(text->Frame.Pixels[i], glyph->Frame.Pixels[i]);
    ink += glyph->Frame.Pixels[i] == 0xFFFFFF ? 1 : 0;
  }
  // Two blank frames would also be equal, so the glyph must have left some ink.
  EXPECT_GT(ink, 0);
}

struct FadeCase {
  int32_t level;
  uint32_t before, after;
};

// Each channel becomes channel * (16 - level) / 16, rounded down: at level 4, 0xFF gives 255 * 12
// / 16 = 191, or 0xBF. Levels outside 0 to 16 leave the frame as it was.
const FadeCase kFadeCases[] = {
    {0, 0x808080, 0x808080}, {8, 0x808080, 0x404040},  {16, 0xFFFFFF, 0x000000}, {4, 0xFF10F0, 0xBF0CB4},
    {1, 0x0F0F0F, 0x0E0E0E}, {15, 0xFFFFFF, 0x0F0F0F}, {17, 0x808080, 0x808080}, {-1, 0x808080, 0x808080},
};

TEST_F(SceneOverlayTest, FadeScalesEveryChannel) {
  for (const FadeCase& c : kFadeCases) {
    SCOPED_TRACE(c.level);
    Fill(W(), c.before);
    W().Scene.FadeLevel = c.level;
    DrawSceneFade(W().Frame, HudInputsOf(W()));
    EXPECT_EQ(At(0, 0), c.after);
    EXPECT_EQ(At(319, 239), c.after);
  }
}

TEST_F(SceneOverlayTest, TheFrameOfAPlayingSceneHasItsBarsAndItsDarkness) {
  BuildViewTables(W().Tables);
  W().Lighting.Settings.Mode = 0;
  W().Scene.Active = 1;
  W().Scene.CameraX = 352;
  W().Scene.CameraY = 352;
  W().Scene.SubtitleText = AddText("x");
  ComposeFrame(W());
  const uint32_t* shown = test::Platform().LastFrame;
  EXPECT_EQ(shown[0], 0u);
  EXPECT_EQ(shown[239 * 320 + 319], 0u);
  // Straight ahead the nearest wall is far away: the ceiling shows just below the upper bar.
  EXPECT_EQ(shown[52 * 320 + 160], 0x383838u) << "the ceiling between the bars is missing";
  // Level 16 multiplies every channel by zero. The white subtitle and grey hint must vanish too,
  // which holds only if the darkness is applied after they are drawn.
  W().Scene.FadeLevel = 16;
  ComposeFrame(W());
  int32_t lit = 0;
  for (int32_t i = 0; i < kPixelCount; ++i) lit += test::Platform().LastFrame[i] != 0 ? 1 : 0;
  EXPECT_EQ(lit, 0) << "a scene faded to black shows something";
}

}  // namespace
}  // namespace tavik
