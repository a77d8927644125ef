// The baker: the engine's falloff and shadows per cell, the ambient floor, blur, cancel, and tavik-bake run for real.
#include "edit/model/bake.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tool_run.h"

namespace tavik::edit {
namespace {

// These tests build a small level, bake it into one colour per cell and compare single cells,
// reading one colour channel at a time through a bit shift. Room supplies the shared starting
// point, an ambient of 20 and no lights. Expected values are either exact, where the ambient alone
// is left, or bounds, where the falloff is averaged over a cell.
uint32_t Channel(uint32_t colour, int32_t shift) { return (colour >> shift) & 0xFF; }

// An ambient of 20 is 0x14 in each channel, so a cell that no light reaches bakes to 0x141414.
LevelModel Room() {
  LevelModel m = NewLevel();
  m.Lighting[1] = 20;  // ambient
  return m;
}

TEST(BakeTest, ALightFallsOffWithTheEnginesDistanceAndAddsToTheAmbient) {
  LevelModel m = Room();
  // Cells are 64 units wide, so 10 * 64 + 32 = 672 is the middle of cell 10.
  int32_t i = AddLight(m, 10 * 64 + 32, 10 * 64 + 32);
  m.Lights[static_cast<size_t>(i)].Radius = 320;
  m.Lights[static_cast<size_t>(i)].BaseIntensity = 200;
  m.Lights[static_cast<size_t>(i)].Intensity = 0;  // the animation's moment does not count
  m.Lights[static_cast<size_t>(i)].Colour = 0xFF0000;
  uint32_t map[kCellCount];
  ASSERT_TRUE(BakeLightmap(m, {}, map));
  // Cell 12 has its middle 128 units from the light, inside the radius of 320. Cell 20 begins at
  // 1280, 608 units away, so no part of it is reached.
  const uint32_t at = map[10 * kGridSize + 10], near = map[10 * kGridSize + 12], far = map[10 * kGridSize + 20];
  EXPECT_GT(Channel(at, 16), Channel(near, 16));
  EXPECT_GT(Channel(near, 16), 20u);
  EXPECT_EQ(far, 0x141414u) << "beyond the radius: the ambient alone";
  EXPECT_EQ(Channel(at, 8), 20u) << "a red light adds no green";
  EXPECT_EQ(map[0], 0x141414u) << "wall cells get the ambient";
  // At the centre cell the mean of the falloff over the cell: the light's full 200 at its middle, less at the
  // corners, plus 20, just under 220.
  EXPECT_GT(Channel(at, 16), 180u);
  EXPECT_LE(Channel(at, 16), 220u);
}

TEST(BakeTest, AShadowedLightStopsAtWallsAndAnUnshadowedOneDoesNot) {
  LevelModel m = Room();
  for (int32_t y = 1; y < 31; ++y) m.Grid[y * kGridSize + 12] = 1;  // a wall down column 12
  AddLight(m, 10 * 64 + 32, 10 * 64 + 32);
  m.Lights[0].Radius = 512;
  uint32_t open[kCellCount], shadowed[kCellCount];
  ASSERT_TRUE(BakeLightmap(m, {}, open));
  m.Lights[0].Flags |= 2;
  ASSERT_TRUE(BakeLightmap(m, {}, shadowed));
  // Column 13 is just behind the wall, its middle 192 units from the light and well inside the
  // radius of 512, so only the shadow can darken it.
  const int32_t behind = 10 * kGridSize + 13;
  EXPECT_GT(Channel(open[behind], 0), 20u);
  EXPECT_EQ(shadowed[behind], 0x141414u);
  EXPECT_EQ(shadowed[10 * kGridSize + 11], open[10 * kGridSize + 11]) << "in sight: the same either way";
}

TEST(BakeTest, LightsThatAreOffOrOfTypeNoneAddNothingAndTheAmbientCanBeGiven) {
  LevelModel m = Room();
  AddLight(m, 500, 500);
  AddLight(m, 900, 900);
  m.Lights[0].Flags = 0;
  m.Lights[1].Type = 0;
  uint32_t map[kCellCount];
  BakeOptions options;
  // The given ambient replaces the level's own 20: 50 is 0x32, hence 0x323232 in each cell.
  options.Ambient = 50;
  ASSERT_TRUE(BakeLightmap(m, options, map));
  for (uint32_t colour : map) ASSERT_EQ(colour, 0x323232u);
}

TEST(BakeTest, BlurSpreadsOverOpenCellsOnlyAndKeepsAFlatMapFlat) {
  LevelModel m = Room();
  AddLight(m, 5 * 64 + 32, 5 * 64 + 32);
  m.Lights[0].Radius = 40;
  uint32_t sharp[kCellCount], soft[kCellCount];
  ASSERT_TRUE(BakeLightmap(m, {}, sharp));
  BakeOptions options;
  options.Blur = 2;
  ASSERT_TRUE(BakeLightmap(m, options, soft));
  EXPECT_LT(Channel(soft[5 * kGridSize + 5], 0), Channel(sharp[5 * kGridSize + 5], 0));
  EXPECT_GT(Channel(soft[5 * kGridSize + 7], 0), Channel(sharp[5 * kGridSize + 7], 0));
  EXPECT_EQ(soft[0], sharp[0]) << "walls are not blurred";
  LevelModel dark = Room();
  ASSERT_TRUE(BakeLightmap(dark, options, soft));
  for (uint32_t colour : soft) ASSERT_EQ(colour, 0x141414u);
  // The web page may ask for any number of passes: more than tavik-bake takes blur no further.
  uint32_t most[kCellCount], more[kCellCount];
  options.Blur = kMostBlurPasses;
  ASSERT_TRUE(BakeLightmap(m, options, most));
  options.Blur = INT32_MAX;
  ASSERT_TRUE(BakeLightmap(m, options, more));
  EXPECT_EQ(std::vector<uint32_t>(more, more + kCellCount), std::vector<uint32_t>(most, most + kCellCount));
}

// Mirror images of one light about the middle of a cell light it alike: every sample point across the cell counts,
// placed the same along both axes. Each light is near one corner with a short reach, so it lights only the few
// samples nearest that corner.
TEST(BakeTest, EverySamplePointCountsSoMirroredLightsGiveTheSameColour) {
  const int32_t middle = 10 * 64 + 32;
  struct Offset {
    int32_t dx, dy;
  } const offsets[] = {{30, -30}, {28, -12}, {5, -31}, {20, 3}};
  for (const Offset& o : offsets) {
    SCOPED_TRACE(std::to_string(o.dx) + ", " + std::to_string(o.dy));
    // The same light placed north-east, north-west, south-east, south-west and with x and y swapped.
    const Offset placed[] = {{o.dx, o.dy}, {-o.dx, o.dy}, {o.dx, -o.dy}, {-o.dx, -o.dy}, {o.dy, o.dx}};
    uint32_t colours[5];
    for (int32_t i = 0; i < 5; ++i) {
      LevelModel m = Room();
      AddLight(m, middle + placed[i].dx, middle + placed[i].dy);
      m.Lights[0].Radius = 24;
      m.Lights[0].BaseIntensity = 255;
      uint32_t map[kCellCount];
      ASSERT_TRUE(BakeLightmap(m, {}, map));
      colours[i] = map[10 * kGridSize + 10];
    }
    EXPECT_GT(Channel(colours[0], 0), 20u) << "the light must reach some samples of the cell";
    for (int32_t i = 1; i < 5; ++i) EXPECT_EQ(colours[i], colours[0]) << "placement " << i;
  }
}

// However many lights add up, each channel stops at 255: a sum that ran over would carry into the next channel,
// or into the top byte, which the engine's loader refuses.
TEST(BakeTest, AnOverlitCellIsWhiteAndEveryEntryIsOneTheEngineTakes) {
  LevelModel m = Room();
  for (int32_t i = 0; i < 6; ++i) {
    AddLight(m, 10 * 64 + 32, 10 * 64 + 32);
    m.Lights.back().Radius = 2000;
    m.Lights.back().BaseIntensity = 255;
  }
  m.Lights.back().Colour = 0xFF0000;
  uint32_t map[kCellCount];
  ASSERT_TRUE(BakeLightmap(m, {}, map));
  EXPECT_EQ(map[10 * kGridSize + 10], 0xFFFFFFu);
  EXPECT_EQ(map[10 * kGridSize + 11], 0xFFFFFFu);
  for (int32_t cell = 0; cell < kCellCount; ++cell) ASSERT_EQ(map[cell] >> 24, 0u) << "cell " << cell;
}

// Open floor, an open door and a portal take the light as floor does; the rest get the ambient alone.
TEST(BakeTest, OpenKindsTakeTheLightAndOtherKindsTheAmbient) {
  const struct {
    uint8_t kind;
    bool lit;
  } cases[] = {{0, true}, {6, true}, {10, true}, {1, false}, {5, false}, {8, false}, {15, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    LevelModel m = Room();
    m.Grid[10 * kGridSize + 10] = c.kind;
    AddLight(m, 9 * 64 + 32, 10 * 64 + 32);
    uint32_t map[kCellCount];
    ASSERT_TRUE(BakeLightmap(m, {}, map));
    if (c.lit) {
      EXPECT_EQ(map[10 * kGridSize + 10], map[10 * kGridSize + 8]) << "lit as the floor cell the same way off";
      EXPECT_GT(Channel(map[10 * kGridSize + 10], 0), 100u);
    } else {
      EXPECT_EQ(map[10 * kGridSize + 10], 0x141414u);
    }
  }
}

// Walls beside an open cell keep their ambient out of its average: a lit cell walled in on all sides is its own
// only neighbour, and stays as bright as it was baked.
TEST(BakeTest, BlurTakesNoWallIntoAnOpenCellsAverage) {
  LevelModel m = Room();
  for (int32_t cell = 0; cell < kCellCount; ++cell) m.Grid[cell] = 1;
  m.Grid[10 * kGridSize + 10] = 0;
  m.Grid[10 * kGridSize + 11] = 10;  // a portal beside it is open, and shares its light
  AddLight(m, 10 * 64 + 32, 10 * 64 + 32);
  uint32_t sharp[kCellCount], soft[kCellCount];
  ASSERT_TRUE(BakeLightmap(m, {}, sharp));
  BakeOptions options;
  options.Blur = 3;
  ASSERT_TRUE(BakeLightmap(m, options, soft));
  const uint32_t a = sharp[10 * kGridSize + 10], b = sharp[10 * kGridSize + 11];
  ASSERT_NE(a, b);
  for (int32_t shift : {0, 8, 16}) {
    const uint32_t mean = (Channel(a, shift) + Channel(b, shift) + 1) / 2;
    EXPECT_NEAR(Channel(soft[10 * kGridSize + 10], shift), mean, 1u);
    EXPECT_NEAR(Channel(soft[10 * kGridSize + 11], shift), mean, 1u);
  }
  EXPECT_EQ(soft[10 * kGridSize + 12], 0x141414u);
}

TEST(BakeTest, ACancelledBakeStops) {
  LevelModel m = Room();
  AddLight(m, 500, 500);
  std::atomic<bool> cancel{true};
  std::atomic<int32_t> progress{0};
  uint32_t map[kCellCount];
  EXPECT_FALSE(BakeLightmap(m, {}, map, &progress, &cancel));
  cancel = false;
  EXPECT_TRUE(BakeLightmap(m, {}, map, &progress, &cancel));
  // The count ends at exactly one per cell although the cancelled bake was given the same counter.
  EXPECT_EQ(progress.load(), kCellCount);
}

// tavik-bake on a level of ambient 20 with one light: what its options give and what a failed write ends with.
TEST(BakeTool, TheAmbientGivenIsTheOneBakedAndAFailedWriteEndsWith1) {
  char pattern[] = "/tmp/tavik-bake-tool-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  LevelModel m = Room();
  AddLight(m, 10 * 64 + 32, 10 * 64 + 32);
  std::string error, note;
  ASSERT_TRUE(SaveLevelFile(folder + "/in.dat", m, 0, error, note)) << error;
  const struct {
    const char* arguments;
    int status;
    uint32_t wall;  // the baked colour of a wall cell
  } cases[] = {
      {"--ambient 0", 0, 0x000000},
      {"--ambient 1", 0, 0x010101},
      {"", 0, 0x141414},  // the level's own
      {"--ambient 255 --blur 2", 0, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string out = folder + "/out.dat";
    test::ToolRun run = test::RunTool(TAVIK_BAKE_PATH, "'" + folder + "/in.dat' -o '" + out + "' " + c.arguments);
    ASSERT_EQ(run.Status, c.status) << run.Out;
    LevelModel baked;
    int32_t version = 0;
    ASSERT_TRUE(OpenLevelFile(out, baked, version, error)) << error;
    EXPECT_EQ(baked.Lightmap[0], c.wall);
    EXPECT_EQ(baked.Lighting[1], 20u) << "the level's own ambient setting is kept";
    std::filesystem::remove(out);
  }
  // A folder that is not there, and one that is the output's name.
  std::filesystem::create_directory(folder + "/taken.dat");
  for (const std::string& out : {folder + "/missing/out.dat", folder + "/taken.dat"}) {
    SCOPED_TRACE(out);
    test::ToolRun run = test::RunTool(TAVIK_BAKE_PATH, "'" + folder + "/in.dat' -o '" + out + "'");
    EXPECT_EQ(run.Status, 1) << run.Out;
    EXPECT_NE(run.Out.find(out), std::string::npos) << "the failure names the output: " << run.Out;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tavik::edit
