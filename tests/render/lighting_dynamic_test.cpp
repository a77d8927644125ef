// Dynamic lighting: the light animation, spawned lights, shadows, the flashlight cone and the mode 2 factors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/lighting.h"
#include "render/raycaster.h"
#include "scene_builder.h"
#include "sim/game_tick.h"
#include "sim/lights.h"
#include "sim/scene.h"
#include "world/level.h"
#include "world_fixture.h"

namespace tavik {
namespace {

class DynamicLightingTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    test::BuildEmptyScene(W(), 1024, 1024, 0);
    L().Settings.Mode = 2;
    L().Settings.FlashlightOn = 0;
    // A black lightmap, so that every factor below is the dynamic light alone.
    for (uint32_t& cell : L().Lightmap) cell = 0;
  }
  LightingState& L() { return W().Lighting; }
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
  // Intensities of slot after each of ticks animation steps.
  std::vector<int32_t> Animate(int32_t slot, int32_t ticks) {
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < ticks; ++i) {
      AnimateLights(W());
      seen.push_back(L().Slots[slot].Intensity);
    }
    return seen;
  }
};

TEST_F(DynamicLightingTest, ApproxDistanceIsOctagonal) {
  EXPECT_EQ(ApproxDistance(-30, 40), 51u);  // 40 + 90 / 8
  EXPECT_EQ(ApproxDistance(40, -30), 51u);
  EXPECT_EQ(ApproxDistance(0, 0), 0u);
  EXPECT_EQ(ApproxDistance(-100, 0), 100u);
  EXPECT_EQ(ApproxDistance(100, 100), 137u);  // 100 + 300 / 8
}

TEST_F(DynamicLightingTest, AnimationFollowsEachTypeAndTheFlicker) {
  using T = LightType;
  struct Case {
    const char* name;
    int32_t slot;
    LightType type;
    uint32_t flags;
    int32_t base;
    std::vector<int32_t> intensities;  // after ticks 1, 2, ...
  } cases[] = {
      {"steady", 3, T::Steady, kLightFlagOn, 100, {100, 100, 100}},
      {"none keeps its base", 3, T::None, kLightFlagOn, 77, {77, 77}},
      {"none ignores the flicker", 3, T::None, kLightFlagOn | kLightFlagFlicker, 77, {77, 77, 77, 77, 77}},
      {"an unknown type is steady", 3, static_cast<T>(2), kLightFlagOn, 50, {50, 50}},
      // Slot 1 on ticks 1..3: ((0 * 0x41C64E6D + 0x3039) >> 16) & 15 = 0, noise -7; on ticks 4..7: 0x41C67EA6
      // gives 6, noise -1. The noise changes every fourth tick.
      {"flicker", 1, T::Steady, kLightFlagOn | kLightFlagFlicker, 100, {93, 93, 93, 99, 99, 99, 99}},
      {"flicker clamps at 0", 1, T::Steady, kLightFlagOn | kLightFlagFlicker, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    L().LightTick = 0;
    test::SetLight(W(), c.slot, test::PointLight(500, 500, 100, c.base, 0xFFFFFF, c.flags, c.type));
    L().Slots[c.slot].Intensity = 999;
    EXPECT_EQ(Animate(c.slot, static_cast<int32_t>(c.intensities.size())), c.intensities);
    EXPECT_EQ(L().LightTick, c.intensities.size());
    test::SetLight(W(), c.slot, LightSource{});
  }
}

TEST_F(DynamicLightingTest, PulsingSwingsBetweenHalfAndFullOverOneHundredAndTwentyEightTicks) {
  // Slot 4 reads sine entry 4 * tick + 4: 128 (the top) at tick 31, 384 (the bottom) at tick 95.
  test::SetLight(W(), 4, test::PointLight(500, 500, 100, 200, 0xFFFFFF, kLightFlagOn, LightType::Pulsing));
  std::vector<int32_t> seen = Animate(4, 160);
  EXPECT_EQ(seen[30], 200);
  EXPECT_EQ(seen[94], 100);
  EXPECT_EQ(seen[158], 200);
  EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 100);
  EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 200);
  // The next slot runs one angle unit ahead: at tick 31 it has passed the top.
  test::SetLight(W(), 5, test::PointLight(500, 500, 100, 200, 0xFFFFFF, kLightFlagOn, LightType::Pulsing));
  L().LightTick = 30;
  AnimateLights(W());
  EXPECT_EQ(L().Slots[4].Intensity, 200);
  EXPECT_EQ(L().Slots[5].Intensity, 199);
}

TEST_F(DynamicLightingTest, FlickerStaysWithinItsBand) {
  for (int32_t base : {0, 255}) {
    test::SetLight(
        W(), 2, test::PointLight(500, 500, 100, base, 0xFFFFFF, kLightFlagOn | kLightFlagFlicker, LightType::Steady));
    std::vector<int32_t> seen = Animate(2, 400);
    int32_t low = *std::min_element(seen.begin(), seen.end());
    int32_t high = *std::max_element(seen.begin(), seen.end());
    EXPECT_EQ(low, base == 0 ? 0 : 248) << base;
    EXPECT_EQ(high, base == 0 ? 8 : 255) << base;
  }
}

TEST_F(DynamicLightingTest, LightsWithoutTheOnFlagAreNotAnimated) {
  test::SetLight(W(), 7, test::PointLight(500, 500, 100, 100, 0xFFFFFF, kLightFlagShadows, LightType::Steady));
  L().Slots[7].Intensity = 33;
  Animate(7, 3);
  EXPECT_EQ(L().Slots[7].Intensity, 33);
}

TEST_F(DynamicLightingTest, SpawnedLightsFadeUntilTheirFlagsClear) {
  // Whatever the slots held is overwritten whole.
  for (int32_t slot : {kMuzzleLightSlot, kExplosionLightSlot}) {
    L().Slots[slot] = LightSource{1, 2, 3, 4, 5, 4, 7, 8, 9, 10};
  }
  SpawnMuzzleLight(W(), 300, 400);
  SpawnExplosionLight(W(), 500, 600);
  const LightSource& muzzle = L().Slots[kMuzzleLightSlot];
  const LightSource& blast = L().Slots[kExplosionLightSlot];
  const LightSource wantMuzzle{300, 400, 350, 240, 240, 3, 3, 0xFFFFEE, 60, 0};
  const LightSource wantBlast{500, 600, 450, 255, 255, 3, 3, 0xFFAA33, 12, 0};
  EXPECT_EQ(std::memcmp(&muzzle, &wantMuzzle, sizeof(LightSource)), 0);
  EXPECT_EQ(std::memcmp(&blast, &wantBlast, sizeof(LightSource)), 0);

  EXPECT_EQ(Animate(kMuzzleLightSlot, 3), (std::vector<int32_t>{180, 120, 60}));
  EXPECT_EQ(muzzle.Flags, 3u);
  AnimateLights(W());
  EXPECT_EQ(muzzle.Intensity, 0);
  EXPECT_EQ(muzzle.Flags, 0u);
  // Off, it is left alone from then on; the explosion has been fading alongside: 255 - 4 * 12.
  EXPECT_EQ(blast.Intensity, 207);
  std::vector<int32_t> rest = Animate(kExplosionLightSlot, 17);
  EXPECT_EQ(muzzle.Intensity, 0);
  EXPECT_EQ(rest.back(), 3);  // after 21 steps
  EXPECT_EQ(blast.Flags, 3u);
  AnimateLights(W());
  EXPECT_EQ(blast.Intensity, 0);
  EXPECT_EQ(blast.Flags, 0u);
}

TEST_F(DynamicLightingTest, AFadingLightWithoutDecayNeverGoesOut) {
  test::SetLight(W(), 9, test::PointLight(500, 500, 100, 90, 0xFFFFFF, kLightFlagOn, LightType::Fading));
  std::vector<int32_t> seen = Animate(9, 1000);
  EXPECT_EQ(seen.back(), 90);
  EXPECT_EQ(L().Slots[9].Flags, kLightFlagOn);
}

TEST_F(DynamicLightingTest, LineOfSightWalksOpenCellsOnly) {
  SetCell(W(), 10, 10, 3);
  SetCell(W(), 12, 13, 6);   // open door
  SetCell(W(), 13, 13, 10);  // portal: open for the light
  SetCell(W(), 5, 6, 8);     // glass blocks
  struct Case {
    const char* name;
    int32_t x0, y0, x1, y1;
    bool sees;
  } cases[] = {
      {"same open cell", 600, 600, 630, 610, true},
      {"one end at x = 2048", 600, 600, 2048, 600, false},
      {"one end below 0", 600, 600, 600, -1, false},
      {"through a wall", 600, 672, 740, 672, false},
      {"past the wall", 600, 720, 740, 720, true},
      {"into the wall cell", 600, 672, 660, 672, false},
      {"from inside the wall", 660, 672, 600, 672, true},  // the start cell is never tested
      {"through an open door and a portal", 700, 850, 900, 850, true},
      {"through glass", 340, 300, 340, 460, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineOfSight(W().Level, c.x0, c.y0, c.x1, c.y1), c.sees) << c.name;
  }
}

TEST_F(DynamicLightingTest, ACornerIsBlockedWhenEitherCellBesideItIsNot) {
  // From the centre of cell (4, 4) to the centre of (6, 6): the segment passes exactly through the corners
  // (5, 5) and (6, 6) of the grid, touching the interiors of (5, 4), (4, 5), (6, 5) and (5, 6) nowhere.
  EXPECT_TRUE(LineOfSight(W().Level, 4 * 64 + 32, 4 * 64 + 32, 6 * 64 + 32, 6 * 64 + 32));
  for (int32_t side : {0, 1}) {
    SetCell(W(), side == 0 ? 6 : 5, side == 0 ? 5 : 6, 3);
    EXPECT_FALSE(LineOfSight(W().Level, 4 * 64 + 32, 4 * 64 + 32, 6 * 64 + 32, 6 * 64 + 32)) << side;
    SetCell(W(), side == 0 ? 6 : 5, side == 0 ? 5 : 6, 0);
  }
}

TEST_F(DynamicLightingTest, ALightAddsItsShareUnlessAWallShadowsThePoint) {
  SetCell(W(), 16, 14, 3);  // a pillar between the light at y = 850 and points at y = 1000 .. 1100 behind it
  struct Case {
    const char* name;
    uint32_t flags;
    int32_t x, y, factor;
  } cases[] = {
      // Light at (1056, 850), radius 300, intensity 200, white: (300 - d) * 200 / 300.
      {"at the light", kLightFlagOn | kLightFlagShadows, 1056, 850, 200},
      {"behind the pillar, shadowed", kLightFlagOn | kLightFlagShadows, 1056, 1000, 0},
      {"behind the pillar, no shadows", kLightFlagOn, 1056, 1000, 100},         // d = 150
      {"beside the pillar", kLightFlagOn | kLightFlagShadows, 1200, 1000, 64},  // d = 150 + 3 * 144 / 8 = 204
      {"at the radius", kLightFlagOn | kLightFlagShadows, 1356, 850, 0},
      {"one inside the radius", kLightFlagOn | kLightFlagShadows, 1355, 850, 0},  // 1 * 200 / 300
      {"off", kLightFlagShadows, 1056, 850, 0},
  };
  for (const Case& c : cases) {
    test::SetLight(W(), 2, test::PointLight(1056, 850, 300, 200, 0xFFFFFF, c.flags));
    Shade(c.x, c.y, 0, 0);
    SCOPED_TRACE(c.name);
    ExpectFactors(c.factor, c.factor, c.factor);
  }
  // A light of type none lights nothing, on or not.
  test::SetLight(W(), 2, test::PointLight(1056, 850, 300, 200, 0xFFFFFF, kLightFlagOn, LightType::None));
  Shade(1056, 850, 0, 0);
  ExpectFactors(0, 0, 0);
}

TEST_F(DynamicLightingTest, LightsAddUpPerChannelAndSaturateBeforeAttenuation) {
  L().Lightmap[16 * 32 + 16] = 0x102030;
  test::SetLight(W(), 1, test::PointLight(1050, 1050, 400, 255, 0xFF8000));
  test::SetLight(W(), 13, test::PointLight(1050, 1050, 400, 255, 0xFF0040));
  SpawnMuzzleLight(W(), 1050, 1050);
  // Red 0x10 + 255 + 255 + 240 * 0xFF / 255 saturates at 256; green 0x20 + 128 + 0 + 240 * 0xFF / 255 = 400
  // saturates too; blue 0x30 + 0 + 64 + 240 * 0xEE / 255 = 112 + 224 = 336 saturates as well.
  Shade(1050, 1050, 0, 0);
  ExpectFactors(256, 256, 256);
  // Without the muzzle: green 32 + 128 = 160, blue 48 + 64 = 112; at 500 (Att 144) on side 1 (Att 108).
  L().Slots[kMuzzleLightSlot].Flags = 0;
  Shade(1050, 1050, 500, 1);
  ExpectFactors(256 * 108 >> 8, 160 * 108 >> 8, 112 * 108 >> 8);
  // Mode 1 reads the lightmap alone.
  L().Settings.Mode = 1;
  Shade(1050, 1050, 0, 0);
  ExpectFactors(0x10, 0x20, 0x30);
}

TEST_F(DynamicLightingTest, FlashlightConeAlongTheViewerAxis) {
  L().Settings.FlashlightOn = 1;
  // Viewer at (1024, 1024) looking along +x; range 384, intensity 240, half angle 45: at depth 100 the cone is
  // 100 * 34380 / 55794 = 61 wide to either side.
  struct Case {
    const char* name;
    int32_t x, y, factor;
  } cases[] = {
      {"on the axis", 1124, 1024, 177},              // d 100: 284 * 240 / 384
      {"ten to the side", 1124, 1034, 146},          // d 103: 175, then 51 * 175 / 61
      {"ten to the other side", 1124, 1014, 146},    //
      {"just inside the edge", 1124, 1084, 2},       // d 122: 163, then 1 * 163 / 61
      {"at the edge", 1124, 1085, 0},                //
      {"near the end of the range", 1404, 1024, 2},  // d 380: 4 * 240 / 384
      {"at the range", 1408, 1024, 0},               //
      {"beside the viewer", 1024, 1100, 0},          // forward 0
      {"behind the viewer", 924, 1024, 0},           //
  };
  for (const Case& c : cases) {
    Shade(c.x, c.y, 0, 0);
    SCOPED_TRACE(c.name);
    ExpectFactors(c.factor, c.factor, c.factor);
  }
  // A wall between the viewer and the point blocks the beam; the switch turns it off.
  SetCell(W(), 17, 16, 3);
  Shade(1124, 1024, 0, 0);
  ExpectFactors(0, 0, 0);
  SetCell(W(), 17, 16, 0);
  L().Settings.FlashlightOn = 0;
  Shade(1124, 1024, 0, 0);
  ExpectFactors(0, 0, 0);
}

TEST_F(DynamicLightingTest, APlayingSceneCarriesTheFlashlight) {
  L().Settings.FlashlightOn = 1;
  W().Scene.Active = 1;
  W().Scene.CameraX = 500;
  W().Scene.CameraY = 500;
  W().Scene.CameraAngle = 128 + 512;  // along +y, unreduced
  Shade(1124, 1024, 0, 0);
  ExpectFactors(0, 0, 0);
  Shade(500, 600, 0, 0);
  ExpectFactors(177, 177, 177);
}

}  // namespace
}  // namespace tavik

namespace tavik {
namespace {

// What the L and F keys do to the picture: the wall straight ahead, 128 away, in a room lit by a bright lightmap.
TEST_F(DynamicLightingTest, TheLightingKeysChangeThePicture) {
  W().Input.Focused = 1;
  SetCell(W(), 18, 16, 3);
  for (uint32_t& cell : L().Lightmap) cell = 0x606060;
  L().Settings.Mode = 0;
  L().Settings.FlashlightOn = 1;
  auto centre = [this] {
    test::RenderWorld(W(), ViewCamera(W()));
    return W().Frame.Pixels[120 * kScreenWidth + 160];
  };
  auto press = [this](uint8_t InputState::*key) {
    W().Input.*key = 1;
    test::Tick(W());
  };
  const uint32_t unlit = centre();
  press(&InputState::LightingPressed);
  ASSERT_EQ(L().Settings.Mode, 1);
  const uint32_t lightmap = centre();
  EXPECT_NE(lightmap, unlit);
  press(&InputState::LightingPressed);
  ASSERT_EQ(L().Settings.Mode, 2);
  const uint32_t flashlight = centre();
  EXPECT_GT(flashlight & 0xFF, lightmap & 0xFF);  // the beam adds to the lightmap's 0x60
  press(&InputState::FlashlightPressed);
  ASSERT_EQ(L().Settings.FlashlightOn, 0);
  EXPECT_EQ(centre(), lightmap);
  press(&InputState::LightingPressed);
  EXPECT_EQ(centre(), unlit);
}

}  // namespace
}  // namespace tavik
