// Lighting records: reset, installing a level's lighting, and the factors of the unlit and lightmap modes.
#include "render/lighting.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "render_world.h"
#include "sim/scene.h"
#include "world/lights.h"
#include "world_fixture.h"

namespace tavik {
namespace {

class LightingTest : public test::WorldTest {
 protected:
  LightingState& L() { return W().Lighting; }
  static LightSource Light(int32_t x) { return LightSource{x, 100, 300, 200, 200, 1, kLightFlagOn, 0xFFEEDD, 0, 0}; }
  // Makes every record differ from its default.
  void Scribble() {
    L().Settings = LightingSettings{2, 7, 0, 999, 9, 9};
    for (LightSource& slot : L().Slots) slot = Light(5);
    std::fill(std::begin(L().Lightmap), std::end(L().Lightmap), 0x123456u);
    L().LightTick = 77;
  }
  // The factors of the last Shade, seen from the camera a frame would be drawn from.
  LightFactors Factors;
  void Shade(int32_t x, int32_t y, int32_t distance, int32_t side) {
    Factors = ShadeAt(RenderInputsOf(W()), ViewCamera(W()), x, y, distance, side);
  }
  void ExpectFactors(int32_t r, int32_t g, int32_t b) {
    EXPECT_EQ(Factors.R, r);
    EXPECT_EQ(Factors.G, g);
    EXPECT_EQ(Factors.B, b);
  }
};

TEST_F(LightingTest, ResetRestoresTheDefaults) {
  Scribble();
  ResetLighting(W());
  const LightingSettings& s = L().Settings;
  EXPECT_EQ(s.Mode, 0);
  EXPECT_EQ(s.Ambient, 40);
  EXPECT_EQ(s.FlashlightOn, 1);
  EXPECT_EQ(s.FlashlightRange, 384);
  EXPECT_EQ(s.FlashlightIntensity, 240);
  EXPECT_EQ(s.FlashlightHalfAngle, 45);
  EXPECT_EQ(L().LightTick, 0u);
  for (int32_t i = 0; i <= kLightSlotCount; ++i) {
    EXPECT_EQ(L().Slots[i].Flags, 0u) << i;
    EXPECT_EQ(L().Slots[i].X, 0) << i;
    EXPECT_EQ(L().Slots[i].Colour, 0u) << i;
  }
  for (uint32_t cell : L().Lightmap) ASSERT_EQ(cell, 0x282828u);
}

TEST_F(LightingTest, LevelLightingFillsSlotsFromOneAndClearsTheRest) {
  Scribble();
  LightSource lights[kMaxLevelLights];
  for (int32_t i = 0; i < kMaxLevelLights; ++i) lights[i] = Light(1000 + i);
  uint32_t lightmap[kCellCount];
  for (int32_t i = 0; i < kCellCount; ++i) lightmap[i] = static_cast<uint32_t>(i) * 3;
  const LightingSettings settings{1, 50, 0, 512, 100, 20};

  for (int32_t count : {0, 3, kMaxLevelLights}) {
    Scribble();
    ApplyLevelLighting(W(), settings, lights, count, lightmap);
    EXPECT_EQ(L().Settings.Mode, 1);
    EXPECT_EQ(L().Settings.Ambient, 50);
    EXPECT_EQ(L().Settings.FlashlightOn, 0);
    EXPECT_EQ(L().Settings.FlashlightRange, 512);
    EXPECT_EQ(L().Settings.FlashlightIntensity, 100);
    EXPECT_EQ(L().Settings.FlashlightHalfAngle, 20);
    EXPECT_EQ(L().LightTick, 0u);
    for (int32_t slot = 1; slot <= kLightSlotCount; ++slot) {
      // Slots past the level's lights, the muzzle and explosion slots among them, come out empty.
      int32_t expectedX = slot <= count ? 1000 + slot - 1 : 0;
      EXPECT_EQ(L().Slots[slot].X, expectedX) << "count " << count << " slot " << slot;
      EXPECT_EQ(L().Slots[slot].Flags, slot <= count ? kLightFlagOn : 0u) << "count " << count << " slot " << slot;
    }
    EXPECT_TRUE(std::equal(std::begin(lightmap), std::end(lightmap), std::begin(L().Lightmap))) << count;
  }
}

TEST_F(LightingTest, UnlitModeLeavesColoursAloneButTheTopByte) {
  ResetLighting(W());
  Factors = LightFactors{17, 17, 17};
  Shade(100, 100, 900, 1);
  ExpectFactors(256, 256, 256);
  for (uint32_t colour : {0x00000000u, 0x00123456u, 0xFF123456u, 0xFFFFFFFFu, 0x00FF00FFu}) {
    EXPECT_EQ(ApplyLight(Factors, colour), colour & 0xFFFFFF) << std::hex << colour;
  }
}

TEST_F(LightingTest, LightmapModeAttenuatesWithDistanceAndSide) {
  ResetLighting(W());
  L().Settings.Mode = 1;
  struct Case {
    int32_t distance, side, factor;
  } cases[] = {{0, 0, 40},  {280, 0, 40}, {280, 1, 30}, {281, 0, 40}, {500, 0, 22},
               {719, 0, 5}, {720, 0, 5},  {5000, 0, 5}, {720, 1, 3},  {-20, 0, 40}};
  for (const Case& c : cases) {
    Shade(300, 300, c.distance, c.side);
    EXPECT_EQ(Factors.R, c.factor) << c.distance << " side " << c.side;
    EXPECT_EQ(Factors.B, c.factor) << c.distance << " side " << c.side;
  }
}

// A full channel shows the slope between 280 and 720 that the dim default lightmap rounds away. Att is
// 256 - (d - 280) * 224 / 440, then * 192 >> 8 on side 1; a channel c gives c * Att >> 8.
TEST_F(LightingTest, LightmapModeFollowsTheAttenuationSlopeWithAFullChannel) {
  ResetLighting(W());
  L().Settings.Mode = 1;
  L().Lightmap[4 * 32 + 4] = 0xFF8040;
  struct Case {
    int32_t distance, side, r, g, b;
  } cases[] = {
      {280, 0, 255, 128, 64},                         // Att 256
      {280, 1, 191, 96, 48},                          // Att 192
      {281, 0, 255, 128, 64},                         // 1 * 224 / 440 = 0, Att 256
      {281, 1, 191, 96, 48},  {500, 0, 143, 72, 36},  // 220 * 224 / 440 = 112, Att 144
      {500, 1, 107, 54, 27},                          // 144 * 192 >> 8 = 108
      {600, 0, 93, 47, 23},                           // 320 * 224 / 440 = 162 (162.9), Att 94
      {600, 1, 69, 35, 17},                           // 94 * 192 >> 8 = 70
      {719, 0, 32, 16, 8},                            // 439 * 224 / 440 = 223 (223.5), Att 33
      {719, 1, 23, 12, 6},                            // 33 * 192 >> 8 = 24
      {720, 0, 31, 16, 8},                            // Att 32
      {720, 1, 23, 12, 6},                            // 32 * 192 >> 8 = 24
  };
  for (const Case& c : cases) {
    Shade(4 * 64 + 10, 4 * 64 + 50, c.distance, c.side);
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << " side " << c.side);
    ExpectFactors(c.r, c.g, c.b);
  }
}

// Without lights in the slots and with the flashlight off, mode 2 adds nothing to the lightmap of mode 1.
TEST_F(LightingTest, ModeTwoWithoutLightsMatchesModeOne) {
  ResetLighting(W());
  L().Settings.FlashlightOn = 0;
  L().Lightmap[7 * 32 + 9] = 0xFF8040;
  for (int32_t distance : {0, 500, 719}) {
    for (int32_t side : {0, 1}) {
      L().Settings.Mode = 1;
      Shade(9 * 64 + 1, 7 * 64 + 62, distance, side);
      const int32_t r = Factors.R, g = Factors.G, b = Factors.B;
      L().Settings.Mode = 2;
      Factors = LightFactors{0, 0, 0};
      Shade(9 * 64 + 1, 7 * 64 + 62, distance, side);
      SCOPED_TRACE(testing::Message() << "distance " << distance << " side " << side);
      ExpectFactors(r, g, b);
    }
  }
  EXPECT_EQ(Factors.R, 23);  // 255 at 719 on side 1, as above: mode 1 really read the cell
}

TEST_F(LightingTest, LightmapModeReadsTheCellOfThePointWrappingOutsideTheGrid) {
  ResetLighting(W());
  L().Settings.Mode = 1;
  L().Lightmap[3 * 32 + 2] = 0xFF8001;
  Shade(2 * 64 + 63, 3 * 64, 0, 0);
  ExpectFactors(255, 128, 1);
  EXPECT_EQ(ApplyLight(Factors, 0xFF10FF80), 0x000F7F00u);
  // x = 2 * 64 - 2048 lies one grid width to the left and wraps onto the same cell.
  Shade(2 * 64 - 2048, 3 * 64 + 2048, 0, 0);
  ExpectFactors(255, 128, 1);
  Shade(0, 0, 0, 0);
  ExpectFactors(40, 40, 40);
}

}  // namespace
}  // namespace tavik
