// The baker: the engine's falloff and shadows per cell, the ambient floor, blur, cancel, and the sample vault.
#include "edit/model/bake.h"

#include <gtest/gtest.h>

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
  // With a radius of 40 the light ends before cell 7, whose near edge is 96 units away. What
  // brightens that cell in the soft map can only have come from the blur.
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

}  // namespace
}  // namespace tavik::edit
