// The editing operations: every value a front end sets lands inside what the engine's loader accepts.
#include "edit/model/edit_ops.h"

#include <gtest/gtest.h>

#include <functional>

#include "world/level_file.h"

namespace tavik::edit {
namespace {

// A level with one of each record, valid as it is.
LevelModel Fixture() {
  LevelModel m = NewLevel();
  m.Version = 5;
  AddObject(m, 300, 300, 11);
  AddLight(m, 400, 400);
  AddExit(m, 6, 6, "next.dat");
  // The wait starts at tick 0 and runs for 10 ticks, so the end event, a zeroed SceneEvent, stands
  // at time 10.
  SceneEvent wait{};
  wait.Type = static_cast<uint8_t>(SceneEventType::Wait);
  wait.Arg0 = 10;
  m.Events = {wait, SceneEvent{}};
  m.Events[1].Time = 10;
  return m;
}

// Joins the validator's messages, one per line, so that a comparison with "" prints what is wrong
// with the level when it fails.
std::string Problems(const LevelModel& m) {
  std::string all;
  for (const Problem& p : Validate(m)) all += p.Text + "\n";
  return all;
}

TEST(EditOpsTest, AValueBeyondItsRangeIsHeldAtTheEdgeTheEngineAccepts) {
  // Set goes through the editing operation and tells whether the level changed; Read fetches what
  // was stored. The int64_t takes signed, unsigned and colour fields alike.
  struct Case {
    const char* Name;
    std::function<bool(LevelModel&)> Set;
    std::function<int64_t(const LevelModel&)> Read;
    int64_t Expected;
  };
  // Most rows overshoot a range on one side and expect its nearest edge. An object's x of 5000
  // becomes 2047, the last unit of 32 cells of 64, and a scale of 40 << 16 becomes 0x100000, which
  // is 16 << 16. The ceiling row tells a clamp from a mask: 0x7F000000 must give 0xFFFFFF, where
  // masking the low 24 bits would give 0.
  const Case cases[] = {
      {"object x", [](LevelModel& m) { return SetObjectField(m, 0, ObjectField::X, 5000); },
       [](const LevelModel& m) { return ObjectFieldValue(m, 0, ObjectField::X); }, 2047},
      {"object y", [](LevelModel& m) { return SetObjectField(m, 0, ObjectField::Y, -3); },
       [](const LevelModel& m) { return ObjectFieldValue(m, 0, ObjectField::Y); }, 0},
      {"object sprite", [](LevelModel& m) { return SetObjectField(m, 0, ObjectField::Sprite, 99); },
       [](const LevelModel& m) { return ObjectFieldValue(m, 0, ObjectField::Sprite); }, 15},
      {"object scale", [](LevelModel& m) { return SetObjectField(m, 0, ObjectField::Scale, 40 << 16); },
       [](const LevelModel& m) { return ObjectFieldValue(m, 0, ObjectField::Scale); }, 0x100000},
      {"light radius", [](LevelModel& m) { return SetLightField(m, 0, LightField::Radius, 0); },
       [](const LevelModel& m) { return LightFieldValue(m, 0, LightField::Radius); }, 1},
      {"light radius high", [](LevelModel& m) { return SetLightField(m, 0, LightField::Radius, 9000); },
       [](const LevelModel& m) { return LightFieldValue(m, 0, LightField::Radius); }, 2048},
      {"light intensity", [](LevelModel& m) { return SetLightField(m, 0, LightField::Intensity, 300); },
       [](const LevelModel& m) { return m.Lights[0].Intensity; }, 255},
      {"light colour", [](LevelModel& m) { return SetLightField(m, 0, LightField::Colour, -5); },
       [](const LevelModel& m) { return LightFieldValue(m, 0, LightField::Colour); }, 0},
      {"light type", [](LevelModel& m) { return SetLightField(m, 0, LightField::Type, 3); },
       [](const LevelModel& m) { return LightFieldValue(m, 0, LightField::Type); }, 0},
      {"light flags", [](LevelModel& m) { return SetLightField(m, 0, LightField::Flags, 0xF); },
       [](const LevelModel& m) { return LightFieldValue(m, 0, LightField::Flags); }, 7},
      {"lighting mode", [](LevelModel& m) { return SetLighting(m, LightingField::Mode, 7); },
       [](const LevelModel& m) { return m.Lighting[0]; }, 2},
      {"flashlight range low", [](LevelModel& m) { return SetLighting(m, LightingField::FlashlightRange, 5); },
       [](const LevelModel& m) { return m.Lighting[3]; }, 32},
      {"flashlight range high", [](LevelModel& m) { return SetLighting(m, LightingField::FlashlightRange, 5000); },
       [](const LevelModel& m) { return m.Lighting[3]; }, 2048},
      {"half angle", [](LevelModel& m) { return SetLighting(m, LightingField::HalfAngle, 0); },
       [](const LevelModel& m) { return m.Lighting[5]; }, 1},
      {"half angle high", [](LevelModel& m) { return SetLighting(m, LightingField::HalfAngle, 200); },
       [](const LevelModel& m) { return m.Lighting[5]; }, 96},
      {"ambient", [](LevelModel& m) { return SetLighting(m, LightingField::Ambient, 256); },
       [](const LevelModel& m) { return m.Lighting[1]; }, 255},
      {"arrival x", [](LevelModel& m) { return SetExitField(m, 0, ExitField::ArrivalX, 40); },
       [](const LevelModel& m) { return ExitFieldValue(m, 0, ExitField::ArrivalX); }, 31},
      {"arrival angle", [](LevelModel& m) { return SetExitField(m, 0, ExitField::ArrivalAngle, 512); },
       [](const LevelModel& m) { return ExitFieldValue(m, 0, ExitField::ArrivalAngle); }, 511},
      {"exit fade", [](LevelModel& m) { return SetExitField(m, 0, ExitField::Fade, 0); },
       [](const LevelModel& m) { return ExitFieldValue(m, 0, ExitField::Fade); }, 0},
      {"start angle", [](LevelModel& m) { return SetLevelField(m, LevelField::StartAngle, 600); },
       [](const LevelModel& m) { return m.StartAngle; }, 511},
      {"ceiling", [](LevelModel& m) { return SetLevelField(m, LevelField::Ceiling, 0x7F000000); },
       [](const LevelModel& m) { return m.Ceiling; }, 0xFFFFFF},
      {"scene on start", [](LevelModel& m) { return SetLevelField(m, LevelField::SceneOnStart, 9); },
       [](const LevelModel& m) { return m.Flags; }, 1},
      {"wait ticks", [](LevelModel& m) { return SetEventField(m, 0, EventField::Arg0, 99999) >= 0; },
       [](const LevelModel& m) { return m.Events[0].Arg0; }, 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh level for each row keeps one row's value from hiding or causing a problem in the
    // next.
    LevelModel m = Fixture();
    // This holds only if the expected value differs from the one the fixture starts with, so a new
    // row has to aim at a value the fixture does not already have.
    EXPECT_TRUE(c.Set(m));
    EXPECT_EQ(c.Read(m), c.Expected);
    // The row is picked out by its name, so renaming it in the table also means renaming it here.
    if (std::string(c.Name) == "wait ticks") m.Events[1].Time = 3600;  // the end after the longer wait
    EXPECT_EQ(Problems(m), "");
    // The same value again is no change.
    EXPECT_FALSE(c.Set(m));
  }
}

// The fixture holds one object, one light, one exit and two events, so index 1, or 2 for events,
// is the first past the end. The copy taken beforehand shows that a refused call leaves no partial
// change behind.
TEST(EditOpsTest, AnIndexThatNamesNoRecordChangesNothing) {
  LevelModel m = Fixture();
  const LevelModel before = m;
  EXPECT_FALSE(SetObjectField(m, 1, ObjectField::X, 5));
  EXPECT_FALSE(SetObjectField(m, -1, ObjectField::X, 5));
  EXPECT_FALSE(SetLightField(m, 1, LightField::Radius, 5));
  EXPECT_FALSE(SetExitField(m, 3, ExitField::ArrivalX, 5));
  EXPECT_FALSE(SetExitDestinationName(m, 1, "a.dat"));
  // SetEventField answers with the event's index, because a new time can move the event. Refusal
  // is therefore -1 here, where the other setters return false.
  EXPECT_EQ(SetEventField(m, 2, EventField::Arg0, 5), -1);
  EXPECT_FALSE(LinkSwitchToDoor(m, 4, 6, 6));
  // Columns run from 0 to 31, so 32 is the first one off the grid.
  EXPECT_FALSE(PaintLightmapCell(m, 32, 0, 1));
  EXPECT_TRUE(SameLevel(m, before));
}

TEST(EditOpsTest, ASwitchLinksToADoorOnlyAndKeepsItsKey) {
  LevelModel m = Fixture();
  // The grid is stored row by row, as y * kGridSize + x. This makes (10, 8) a cell of kind 5 and
  // the next line makes (10, 9) one of kind 6; both must be accepted as doors.
  m.Grid[8 * kGridSize + 10] = 5;
  m.Grid[9 * kGridSize + 10] = 6;
  EXPECT_FALSE(LinkSwitchToDoor(m, 0, 11, 8));  // a floor cell
  // A refused link must leave the behaviour word at 0, or the key call below would find a link to
  // work on.
  EXPECT_EQ(m.Objects[0].Behaviour, 0u);
  EXPECT_FALSE(SetDoorNeedsKey(m, 0, true));  // no link yet
  ASSERT_TRUE(LinkSwitchToDoor(m, 0, 10, 8));
  EXPECT_TRUE(SetDoorNeedsKey(m, 0, true));
  // Linking again replaces the door's cell but must carry over the key set for the first door.
  ASSERT_TRUE(LinkSwitchToDoor(m, 0, 10, 9));
  EXPECT_EQ(BehaviourWords(m.Objects[0].Behaviour), "door-link 10 9 key");
  EXPECT_EQ(Problems(m), "");
}

TEST(EditOpsTest, TheFirstEventBringsAnEndAfterItAndTheEndFollowsLaterEvents) {
  LevelModel m = NewLevel();
  std::string error;
  ASSERT_TRUE(SetTextUtf8(m, 0, "Hello", error));
  const CameraPlace camera{100, 120, 128};
  // The result is the new event's index. The end is added behind it in the same call, which is why
  // the list holds two events afterwards.
  ASSERT_EQ(AddSceneEvent(m, static_cast<uint8_t>(SceneEventType::ShowSubtitle), 0, camera), 0);
  ASSERT_EQ(m.Events.size(), 2u);
  EXPECT_EQ(m.Events[1].Type, static_cast<uint8_t>(SceneEventType::End));
  // The scene lasts as long as the subtitle shows, not zero ticks.
  EXPECT_EQ(m.Events[1].Time, 120);
  // Time 100 falls between the subtitle at 0 and the end at 120, so the event goes in at index 1.
  // Its first two arguments are filled from the camera place handed in.
  EXPECT_EQ(AddSceneEvent(m, static_cast<uint8_t>(SceneEventType::MoveCamera), 100, camera), 1);
  EXPECT_EQ(m.Events[1].Arg0, 100u);
  EXPECT_EQ(m.Events[1].Arg1, 120u);
  // The end moves from 120 to 160, which is 60 ticks after the camera move starts at 100.
  EXPECT_EQ(m.Events.back().Time, 160);
  // An event inside the scene leaves the end where it is.
  EXPECT_EQ(AddSceneEvent(m, static_cast<uint8_t>(SceneEventType::Wait), 20, camera), 1);
  // The wait at 20 takes index 1 and pushes the camera move to 2, but the scene is no longer than
  // before.
  EXPECT_EQ(m.Events.back().Time, 160);
  // A type the engine has no event for (the web page hands any number) is no event.
  EXPECT_EQ(AddSceneEvent(m, static_cast<uint8_t>(SceneEventType::ExitLevel) + 1, 30, camera), -1);
  EXPECT_EQ(AddSceneEvent(m, 255, 30, camera), -1);
  // Subtitle, wait, camera move and end: the two refused types added nothing.
  EXPECT_EQ(m.Events.size(), 4u);
  EXPECT_EQ(Problems(m), "");
}

TEST(EditOpsTest, ANewTimeMovesTheEventIntoPlayOrder) {
  LevelModel m = NewLevel();
  const CameraPlace camera;
  AddSceneEvent(m, static_cast<uint8_t>(SceneEventType::Wait), 0, camera);
  AddSceneEvent(m, static_cast<uint8_t>(SceneEventType::Fade), 10, camera);
  ASSERT_EQ(m.Events.size(), 3u);
  // Moving the wait from 0 to 20 takes it past the fade at 10, so it goes from index 0 to 1. A
  // caller that keeps an event selected has to go on with the returned index, since the old one
  // now names the fade.
  EXPECT_EQ(SetEventField(m, 0, EventField::Time, 20), 1);
  EXPECT_EQ(m.Events[0].Type, static_cast<uint8_t>(SceneEventType::Fade));
  EXPECT_EQ(m.Events[1].Type, static_cast<uint8_t>(SceneEventType::Wait));
  // The end must still come last after the reordering.
  EXPECT_EQ(m.Events[2].Type, static_cast<uint8_t>(SceneEventType::End));
  EXPECT_EQ(Problems(m), "");
}

}  // namespace
}  // namespace tavik::edit
