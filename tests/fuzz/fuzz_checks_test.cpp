// The fuzz targets' promises, each checked once against a planted violation on a level that keeps all of them.
#include "fuzz_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "full_level.h"
#include "world/level_file.h"
#include "world_fixture.h"

namespace tavik {
namespace {

// Each test starts from the full version 5 level, written to a temporary assets directory and
// installed by LoadLevel, so the checks see a world as a load leaves it. A test then damages that
// world in place and asks a check what broke.
class FuzzChecksTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_TRUE(test::FullLevel(5).WriteTo(dir.Path() + "/assets/full.dat"));
    // Taken ahead of LoadLevel because FirstBrokenLoadKeep compares the loaded world with the
    // state before it; a later snapshot would compare the load with itself.
    fuzz::TakeSnapshot(W(), before);
    ASSERT_TRUE(LoadLevel(W(), "full.dat", -1, 0, 0));
  }
  test::ScopedTempDir dir;
  fuzz::LevelSnapshot before;
};

// Promise must match the check's wording letter for letter, since the test compares the text.
// Break may touch several fields when one change alone would trip another rule.
struct Plant {
  const char* Promise;
  std::function<void(WorldState&)> Break;
};

// The untouched level has to pass first, or a match could come from a fault that was there all
// along. The check gives a single name, so a plant must not also break a rule tested earlier: the
// scene exit plant clears ExitCount and also zeroes the portal cell 20 * 32 + 25, because a portal
// without an exit breaks a rule of its own.
TEST_F(FuzzChecksTest, AWholeLevelPassesAndEachPlantedFaultIsNamed) {
  ASSERT_EQ(fuzz::FirstBrokenLevelInvariant(W()), nullptr);
  ASSERT_EQ(fuzz::FirstBrokenLoadKeep(W(), before), nullptr);
  // Grid indices are y * 32 + x, so 10 * 32 + 8 is the door at (8, 10) that object 4 links to.
  // Adding 24 << 16 to that link moves its x from 8 to 32, one past the last column.
  const Plant plants[] = {
      {"every count lies within its array", [](WorldState& w) { w.Level.ObjectCount = 33; }},
      {"every count lies within its array", [](WorldState& w) { w.Level.TextCount = -1; }},
      {"only the scene-on-start flag is ever set", [](WorldState& w) { w.Level.Flags = 3; }},
      {"cells are kinds 0..15", [](WorldState& w) { w.Level.Grid[1000] = 16; }},
      {"objects stand inside the world", [](WorldState& w) { w.Level.Objects[2].Y = 2048; }},
      {"object sprites are slots 0..15", [](WorldState& w) { w.Level.Objects[0].Sprite = 16; }},
      {"object scales are 0..16.0", [](WorldState& w) { w.Level.Objects[3].Scale = -1; }},
      {"a door link names a door", [](WorldState& w) { w.Level.Grid[10 * 32 + 8] = 0; }},
      {"a door link names a cell of the grid", [](WorldState& w) { w.Level.Objects[4].Behaviour += 24u << 16; }},
      {"a door has one link", [](WorldState& w) { w.Level.Objects[3].Behaviour = w.Level.Objects[4].Behaviour; }},
      {"exits stand on the grid", [](WorldState& w) { w.Level.Exits[1].CellY = 32; }},
      {"exits arrive on the grid", [](WorldState& w) { w.Level.Exits[0].SpawnAngle = 512; }},
      {"exit fades are 0 or 1", [](WorldState& w) { w.Level.Exits[0].Fade = 2; }},
      {"exit destinations are .dat names", [](WorldState& w) { w.Level.Exits[0].Destination[0] = '/'; }},
      {"exits stand on floor, open doors or portals", [](WorldState& w) { w.Level.Grid[28 * 32 + 2] = 8; }},
      {"one exit per cell", [](WorldState& w) { w.Level.Exits[1].CellX = 25, w.Level.Exits[1].CellY = 20; }},
      {"every portal carries an exit", [](WorldState& w) { w.Level.Grid[30 * 32 + 30] = 10; }},
      {"scene texts are printable and end in a NUL", [](WorldState& w) { w.Level.Texts[0].Bytes[0] = 0x07; }},
      {"scene event times never go back", [](WorldState& w) { w.Level.Events[3].Time = 5; }},
      {"a sound names a .wav text or stops the sound", [](WorldState& w) { w.Level.Events[0].Arg0 = 0; }},
      {"a scene script ends with the end event", [](WorldState& w) { w.Level.EventCount -= 1; }},
      {"the end event is the last one", [](WorldState& w) { w.Level.Events[9].Type = 0; }},
      {"a scene exit names an exit", [](WorldState& w) { w.Level.ExitCount = 0, w.Level.Grid[20 * 32 + 25] = 0; }},
      {"the start cell is open", [](WorldState& w) { w.Level.Grid[2 * 32 + 2] = 1; }},
      {"the player stands at the centre of the start cell, facing the start angle",
       [](WorldState& w) { w.Player.X += 1; }},
      {"a load clears the move remainders", [](WorldState& w) { w.Player.RemainderY = 5; }},
      {"plane colours have a zero top byte", [](WorldState& w) { w.Level.FloorColour |= 0x01000000; }},
      {"the path is 1..258 characters", [](WorldState& w) { w.Level.Path[0] = 0; }},
      {"the scene request follows the flag", [](WorldState& w) { w.Scene.Requested = 0; }},
      {"the start cell counts as visited", [](WorldState& w) { w.Transition.LastTriggerCell = -1; }},
      {"a load clears the failed-load line", [](WorldState& w) { w.Transition.CannotLoadTimer = 1; }},
      {"lighting mode, ambient and flashlight switch in range", [](WorldState& w) { w.Lighting.Settings.Mode = 3; }},
      {"flashlight range, intensity and cone in range",
       [](WorldState& w) { w.Lighting.Settings.FlashlightHalfAngle = 0; }},
      {"lights stand in the world", [](WorldState& w) { w.Lighting.Slots[2].X = 2048; }},
      {"light radius and intensities in range", [](WorldState& w) { w.Lighting.Slots[1].Radius = 0; }},
      {"light type, flags and colour in range", [](WorldState& w) { w.Lighting.Slots[1].Type = 3; }},
      {"lightmap colours have a zero top byte", [](WorldState& w) { w.Lighting.Lightmap[5] |= 0x80000000; }},
  };
  auto saved = std::make_unique<WorldState>(W());
  for (const Plant& plant : plants) {
    // Undoes the previous plant; otherwise faults would pile up and an earlier one could be named
    // again.
    W() = *saved;
    plant.Break(W());
    const char* named = fuzz::FirstBrokenLevelInvariant(W());
    // A missed fault gives nullptr, which EXPECT_STREQ reports as a mismatch instead of reading
    // through it.
    EXPECT_STREQ(named, plant.Promise);
  }
}

// Only asks that some name comes back, so the wording of these promises can change without
// touching this test.
TEST_F(FuzzChecksTest, WhatALoadMustKeepIsChecked) {
  const std::function<void(WorldState&)> plants[] = {
      [](WorldState& w) { w.Player.Health -= 1; },
      [](WorldState& w) { w.Player.Keys += 1; },
      [](WorldState& w) { w.Transition.Phase = TransitionPhase::FadeIn; },
      [](WorldState& w) { w.Level.DoorUnlocked[3] = 1; },
  };
  auto saved = std::make_unique<WorldState>(W());
  for (const auto& plant : plants) {
    W() = *saved;
    plant(W());
    EXPECT_NE(fuzz::FirstBrokenLoadKeep(W(), before), nullptr);
  }
}

TEST_F(FuzzChecksTest, EveryWatchedRecordIsCompared) {
  // Replaces the snapshot from SetUp, which predates the load and would already differ before
  // anything is planted.
  fuzz::TakeSnapshot(W(), before);
  EXPECT_EQ(fuzz::FirstChangedRecord(W(), before), nullptr);
  // Each plant touches one record, so the first difference is also the only one. Path[259] lies
  // beyond the longest path of 258 characters and its NUL: a comparison that stopped at the end of
  // the string would miss it.
  const std::pair<const char*, std::function<void(WorldState&)>> plants[] = {
      {"LevelState", [](WorldState& w) { w.Level.Path[259] = 'x'; }},
      {"PlayerState", [](WorldState& w) { w.Player.DamageFlashTimer = 9; }},
      {"LightingState", [](WorldState& w) { w.Lighting.LightTick = 1; }},
      {"SceneState", [](WorldState& w) { w.Scene.SoundPath[127] = 'x'; }},
      {"TransitionState", [](WorldState& w) { w.Transition.LastTriggerCell = 7; }},
  };
  auto saved = std::make_unique<WorldState>(W());
  for (const auto& [record, plant] : plants) {
    W() = *saved;
    plant(W());
    EXPECT_STREQ(fuzz::FirstChangedRecord(W(), before), record);
  }
}

}  // namespace
}  // namespace tavik
