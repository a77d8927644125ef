// One preview request served in-process: the frame equals the game's own drawing, and a refused one is never
// answered.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "preview/preview_link.h"
#include "preview_client/preview_client.h"
#include "preview_fixture.h"
#include "world/level_file.h"

namespace tavik {
namespace {

using test::PreviewView;

// The zeroed block leaves each field that nothing below writes at 0. The view goes in after the
// world, so its camera, tick and overlay stand whatever the fill put there. The request word is
// set last, and RenderPreviewFrame is called on a block in this state.
std::unique_ptr<PreviewBlock> MakeBlock(const WorldState& scene, uint32_t lightCount, const PreviewView& view) {
  auto block = std::make_unique<PreviewBlock>();
  std::memset(block.get(), 0, sizeof(PreviewBlock));
  block->Magic = kPreviewMagic;
  block->Version = kPreviewVersion;
  block->TextureGeneration = 0xFFFFFFFF;
  FillPreviewFromWorld(*block, scene, lightCount);
  test::SetPreviewView(*block, view);
  block->Command = static_cast<uint32_t>(PreviewCommand::RenderRequest);
  return block;
}

// A preview world is fresh but for what the attach builds.
std::unique_ptr<WorldState> MakeAttachedWorld() {
  auto w = std::make_unique<WorldState>();
  BuildViewTables(w->Tables);
  BuildDefaultTextures(w->Textures);
  return w;
}

// Both calls get the same array of fourteen identical lights, so the count alone decides: 13
// passes, 14 is refused, and the report gives the reason.
TEST(PreviewValidateLightBlock, RefusesFourteenLightsOnItsOwn) {
  LightBlock block = {{2, 40, 1, 384, 240, 45, 1, 0}};
  LightSource lights[14];
  for (LightSource& l : lights) l = LightSource{100, 100, 64, 200, 200, 1, kLightFlagOn, 0xFFFFFF, 0, 0};
  LoadReport report;
  EXPECT_TRUE(ValidateLightBlock(block, lights, 13, &report));
  EXPECT_FALSE(ValidateLightBlock(block, lights, 14, &report));
  EXPECT_EQ(report.Reason, LevelRefusal::TooManyLights);
}

struct FrameCase {
  int32_t Mode;
  PreviewView View;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be shown as
// the raw bytes of the struct, pointer included.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << "mode " << c.Mode; }

class PreviewFrameInProcess : public ::testing::TestWithParam<FrameCase> {};

TEST_P(PreviewFrameInProcess, EqualsTheGamesOwnDrawingAndAnswersFrameDone) {
  uint32_t lightCount = 0;
  auto scene = test::MakePreviewScene(GetParam().Mode, &lightCount);
  // The block must be filled before the reference is drawn: DrawReferenceFrame moves the player,
  // animates the lights and may replace a level text in the same scene, and the block would then
  // carry those changes.
  auto block = MakeBlock(*scene, lightCount, GetParam().View);
  test::DrawReferenceFrame(*scene, GetParam().View);

  auto w = MakeAttachedWorld();
  ASSERT_TRUE(RenderPreviewFrame(*w, *block));
  EXPECT_EQ(block->Command, static_cast<uint32_t>(PreviewCommand::FrameDone));
  EXPECT_TRUE(test::FramesEqual(scene->Frame.Pixels, block->Frame));
}

// The last case asks for tick 0, for which the reference hands the animation 0 - 1u, that is
// 0xFFFFFFFF, and it is also the one with overlay, fade and text. The index belongs in the name
// because mode 2 occurs twice and test names must be unique: Mode2View2 and Mode2View3.
INSTANTIATE_TEST_SUITE_P(Scenes, PreviewFrameInProcess,
                         ::testing::Values(FrameCase{0, {160, 160, 0, 1}}, FrameCase{1, {1240, 1000, 256, 7}},
                                           FrameCase{2, {600, 582, 384, 300}},
                                           FrameCase{2, {700, 1700, 128, 0, 1, 6, "Subtitle"}}),
                         [](const ::testing::TestParamInfo<FrameCase>& test) {
                           return "Mode" + std::to_string(test.param.Mode) + "View" + std::to_string(test.index);
                         });

TEST(PreviewFrameInProcess, RefusedRequestIsNeverAnswered) {
  uint32_t lightCount = 0;
  auto scene = test::MakePreviewScene(1, &lightCount);
  auto block = MakeBlock(*scene, lightCount, PreviewView{});
  block->Grid[31 * kGridSize + 31] = 16;
  // A pattern the block did not hold before, so that a write to the first pixel by a refused
  // request shows.
  for (uint32_t& pixel : block->Frame) pixel = 0xABCDEF;

  auto w = MakeAttachedWorld();
  EXPECT_FALSE(RenderPreviewFrame(*w, *block));
  EXPECT_EQ(block->Command, static_cast<uint32_t>(PreviewCommand::RenderRequest));
  EXPECT_EQ(block->Frame[0], 0xABCDEFu);
}

// The bounds are checked eight bytes at a time; a bad value must be seen at either end of a word and of the area.
TEST(PreviewFrameInProcess, EveryGridCellAndLightmapEntryIsChecked) {
  uint32_t lightCount = 0;
  auto scene = test::MakePreviewScene(1, &lightCount);
  // For grid bytes, 0 and 7 end the first word, 8 begins the second, and 1016 and 1023 end the
  // last. Lightmap entries take four bytes, two to a word, so the odd indices 7 and 1023 test the
  // upper half and the even ones the lower.
  for (int32_t at : {0, 7, 8, 500, 1016, 1023}) {
    auto grid = MakeBlock(*scene, lightCount, PreviewView{});
    grid->Grid[at] = 16;
    auto w = MakeAttachedWorld();
    EXPECT_FALSE(RenderPreviewFrame(*w, *grid)) << "grid byte " << at;
    auto lightmap = MakeBlock(*scene, lightCount, PreviewView{});
    lightmap->Lightmap[at] |= 0x80000000u;
    EXPECT_FALSE(RenderPreviewFrame(*w, *lightmap)) << "lightmap entry " << at;
    // 0xFFFFFF is the largest 24-bit colour and must pass. The same world and block are used
    // again, so a refusal must not spoil the next request.
    lightmap->Lightmap[at] = 0xFFFFFF;
    EXPECT_TRUE(RenderPreviewFrame(*w, *lightmap)) << "lightmap entry " << at;
  }
}

// The helper that decides the frame comparisons must see a single changed pixel.
TEST(PreviewFrameInProcess, FrameComparisonCatchesOnePixel) {
  auto a = std::make_unique<uint32_t[]>(kPixelCount);
  auto b = std::make_unique<uint32_t[]>(kPixelCount);
  for (int32_t i = 0; i < kPixelCount; ++i) a[i] = b[i] = static_cast<uint32_t>(i);
  EXPECT_TRUE(test::FramesEqual(a.get(), b.get()));
  // The change is one bit in the very last pixel, which a comparison stopping short would miss.
  b[kPixelCount - 1] ^= 1;
  EXPECT_FALSE(test::FramesEqual(a.get(), b.get()));
}

}  // namespace
}  // namespace tavik
