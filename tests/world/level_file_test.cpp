// Level files that load: what the install puts where, version differences, path resolution, names and reports.
#include "world/level_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "level_file_builder.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::LevelFileBuilder;

// Builds level files in memory, writes them to a temporary directory, loads them, and compares the
// world, the staging area and the load report with what was written. Tests on this fixture go
// through Load, which resets the shared report first, so the expectations after a call describe
// that call alone. A world carries over between loads within one test, and several tests rely on
// this by loading a second file over the first. The plain tests further down need no world: they
// check path resolution, file name rules and report wording by direct calls, mostly from tables of
// cases.
class LevelFileTest : public test::WorldTest {
 protected:
  // The base set-up runs first, then the directory is made. Relative names such as assets/a.dat
  // land inside it, as the absolute-path load further down confirms.
  void SetUp() override {
    WorldTest::SetUp();
    dir = std::make_unique<test::ScopedTempDir>();
  }
  // Writes the file as assets/NAME and loads it by its bare name.
  bool Load(const LevelFileBuilder& b, int32_t x = -1, int32_t y = -1, int32_t angle = 0, const char* name = "a.dat") {
    EXPECT_TRUE(b.WriteTo(std::string("assets/") + name));
    // Without this reset, a reason or count left by an earlier load in the same test could satisfy
    // the next expectation.
    report = LoadReport{};
    return LoadLevel(W(), name, x, y, angle, &report);
  }
  std::unique_ptr<test::ScopedTempDir> dir;
  LoadReport report;
};

// One file holds a distinct value in nearly every field, so a swapped or skipped field shows up as
// a wrong number. The second half reads the values back from the level, the player, the transition
// state and the staging.
TEST_F(LevelFileTest, Version5InstallsEveryRecord) {
  LevelFileBuilder b(5);
  b.StartX = 6;
  b.StartY = 7;
  b.StartAngle = 300;
  // The top bytes FF and 80 are there to be dropped: the level must hold 0x123456 and 0x654321,
  // the low 24 bits alone.
  b.CeilingColour = 0xFF123456;
  b.FloorColour = 0x80654321;
  // The two special cells need partners. Door (10, 10) is the target of the second object's link,
  // and portal (11, 11) needs the exit added below, since a portal cell without one is refused.
  b.SetCell(10, 10, 5);
  b.SetCell(11, 11, 10);
  // Scale is in 16.16 fixed point, so 0x100000 is 16.0, which the table of accepted edges also
  // uses as its large case.
  b.AddObject(100, 200, 13).Scale = 0x100000;
  // The behaviour word packs a door link: the low 16 bits give the form, bits 16 to 23 the cell's
  // x and bits 24 to 31 its y, here (10, 10).
  b.AddObject(300, 400, 12, 0xA805 | (10u << 16) | (10u << 24)).SortKey = 77;
  b.AddExit(11, 11, "next.dat", 4, 5, 256, 1).Reserved = 9;
  b.AddText("subtitle\nline two");
  b.AddText("door.WAV");
  // The first argument of a subtitle or sound event is an index into the texts, so the order of
  // the two AddText calls matters: 0 is the subtitle, 1 the sound file.
  b.AddEvent(0, SceneEventType::ShowSubtitle, 0, 30);
  b.AddEvent(0, SceneEventType::PlaySound, 1, 0, 0, 1);
  b.AddEvent(40, SceneEventType::End);
  b.Flags = 1;
  // The order is mode, ambient, flashlight on, range, intensity and half angle, as the lighting
  // install test reads them back. The last two words are compared only as raw bytes.
  uint32_t block[8] = {2, 60, 0, 512, 200, 30, 1, 0};
  std::memcpy(b.Lighting, block, sizeof(block));
  LightSource& light = b.AddLight(700, 800);
  light.Type = 4;
  light.Flags = 7;
  // A negative decay and a huge reserved value must come through unchanged; the load neither
  // refuses nor clamps them.
  light.Decay = -5;
  light.Reserved = 0x7FFFFFFF;
  // Only entry 5 changes. Entry 6 is checked later against the builder's own fill, 0x282828, so a
  // lightmap shifted by one entry would fail.
  b.Lightmap[5] = 0xABCDEF;

  // The world is made dirty before the load, so the checks can tell fields the load resets (both
  // remainders, the cannot-load timer) from fields it must keep (health, ammunition, unlocked
  // doors).
  W().Player.Health = 37;
  W().Player.Ammo = 3;
  W().Player.RemainderX = 999;
  W().Player.RemainderY = -999;
  W().Level.DoorUnlocked[3] = 1;
  W().Transition.CannotLoadTimer = 120;
  ASSERT_TRUE(Load(b)) << LevelRefusalName(report.Reason);

  const LevelState& level = W().Level;
  EXPECT_EQ(0, std::memcmp(level.Grid, b.Grid, sizeof(level.Grid)));
  ASSERT_EQ(level.ObjectCount, 2);
  EXPECT_EQ(level.Objects[0].X, 100);
  EXPECT_EQ(level.Objects[0].Y, 200);
  EXPECT_EQ(level.Objects[0].Sprite, 13u);
  EXPECT_EQ(level.Objects[0].Scale, 0x100000);
  EXPECT_EQ(level.Objects[1].SortKey, 77u);
  EXPECT_EQ(level.Objects[1].Behaviour, 0xA805u | (10u << 16) | (10u << 24));
  ASSERT_EQ(level.ExitCount, 1);
  EXPECT_EQ(level.Exits[0].CellX, 11);
  EXPECT_STREQ(level.Exits[0].Destination, "next.dat");
  EXPECT_EQ(level.Exits[0].SpawnX, 4);
  EXPECT_EQ(level.Exits[0].SpawnY, 5);
  EXPECT_EQ(level.Exits[0].SpawnAngle, 256);
  EXPECT_EQ(level.Exits[0].Fade, 1);
  EXPECT_EQ(level.Exits[0].Reserved, 9);
  ASSERT_EQ(level.EventCount, 3);
  EXPECT_EQ(level.Events[1].Type, static_cast<uint8_t>(SceneEventType::PlaySound));
  EXPECT_EQ(level.Events[1].Flags, 1);
  EXPECT_EQ(level.Events[1].Arg0, 1u);
  EXPECT_EQ(level.Events[2].Time, 40);
  ASSERT_EQ(level.TextCount, 2);
  EXPECT_STREQ(level.Texts[0].Bytes, "subtitle\nline two");
  EXPECT_EQ(level.Flags, 1u);
  // Bit 0 of the level flags asks for the scene to start, so loading this file must leave a
  // request behind.
  EXPECT_EQ(W().Scene.Requested, 1);
  EXPECT_EQ(level.CeilingColour, 0x123456u);
  EXPECT_EQ(level.FloorColour, 0x654321u);
  EXPECT_STREQ(level.Path, "assets\\a.dat");
  EXPECT_EQ(level.StartX, 6);
  EXPECT_EQ(level.StartY, 7);
  EXPECT_EQ(level.StartAngle, 300);
  // The player stands at the centre of the start cell. Cells are 64 units wide, so cell 6 gives 6
  // * 64 + 32 = 416.
  EXPECT_EQ(W().Player.X, 6 * 64 + 32);
  EXPECT_EQ(W().Player.Y, 7 * 64 + 32);
  EXPECT_EQ(W().Player.Angle, 300);
  EXPECT_EQ(W().Player.RemainderX, 0);
  EXPECT_EQ(W().Player.RemainderY, 0);
  // Cells are numbered row by row, 32 to a row, so the start cell (6, 7) is 7 * 32 + 6 = 230.
  EXPECT_EQ(W().Transition.LastTriggerCell, 7 * 32 + 6);
  EXPECT_EQ(W().Transition.CannotLoadTimer, 0);
  // What the load leaves to its callers.
  EXPECT_EQ(W().Player.Health, 37);
  EXPECT_EQ(W().Player.Ammo, 3);
  EXPECT_EQ(level.DoorUnlocked[3], 1);

  // The lighting handed to the lighting install, read field by field.
  const LevelStaging& s = W().Staging;
  EXPECT_EQ(0, std::memcmp(s.Lighting.Values, block, sizeof(block)));
  ASSERT_EQ(s.LightCount, 1);
  EXPECT_EQ(s.Lights[0].X, 700);
  EXPECT_EQ(s.Lights[0].Y, 800);
  EXPECT_EQ(s.Lights[0].Radius, 256);
  EXPECT_EQ(s.Lights[0].Type, 4);
  EXPECT_EQ(s.Lights[0].Flags, 7u);
  EXPECT_EQ(s.Lights[0].Colour, 0xFFE0C0u);
  EXPECT_EQ(s.Lights[0].Decay, -5);
  EXPECT_EQ(s.Lights[0].Reserved, 0x7FFFFFFF);
  EXPECT_EQ(s.Lightmap[5], 0xABCDEFu);
  EXPECT_EQ(s.Lightmap[6], 0x282828u);
  EXPECT_EQ(report.Version, 5);
  EXPECT_EQ(report.ObjectCount, 2);
  EXPECT_EQ(report.EventCount, 3);
  EXPECT_EQ(report.LightCount, 1);
}

TEST_F(LevelFileTest, EarlierVersionsGetTheDefaultLighting) {
  // A lit level goes in first, so the staging holds other lighting when the older file arrives. On
  // a fresh world, stale values could not be told from defaults.
  LevelFileBuilder lit(5);
  lit.Lighting[0] = 2;
  lit.AddLight(100, 100);
  lit.Lightmap[0] = 0x111111;
  ASSERT_TRUE(Load(lit));
  for (uint16_t version = 1; version <= 4; ++version) {
    LevelFileBuilder b(version);
    b.LightCountField = 3;  // not a field of these versions
    b.Reserved = 7;
    ASSERT_TRUE(Load(b)) << version;
    // Mode 0, ambient 40, flashlight on with range 384, intensity 240 and half angle 45: what a
    // file without a lighting block must produce.
    const uint32_t defaults[8] = {0, 40, 1, 384, 240, 45, 1, 0};
    EXPECT_EQ(0, std::memcmp(W().Staging.Lighting.Values, defaults, sizeof(defaults))) << version;
    EXPECT_EQ(W().Staging.LightCount, 0);
    EXPECT_EQ(W().Staging.Lightmap[0], 0x282828u);
  }
}

TEST_F(LevelFileTest, Version1ShiftsPositionsAndHasNoExits) {
  LevelFileBuilder b(1);
  // Version 1 stores positions in 16.16. Shifting right by 16 drops the fraction, so 0x00A0FFFF
  // becomes 160 and is not rounded up to 161.
  b.AddObject(0x00A00000, 0x00A0FFFF);  // 160.0 and 160.99..., shifted to whole map units
  b.ExitCountField = 5;                 // ignored: the size holds no exit bytes
  b.EventCountField = 3;
  ASSERT_TRUE(Load(b)) << LevelRefusalName(report.Reason);
  EXPECT_EQ(W().Level.Objects[0].X, 160);
  EXPECT_EQ(W().Level.Objects[0].Y, 160);
  EXPECT_EQ(W().Level.ExitCount, 0);
  EXPECT_EQ(W().Level.EventCount, 0);
}

// Header fields a version does not have are ignored whatever they hold: the file has no bytes for them.
TEST_F(LevelFileTest, CountsAVersionLacksAreIgnored) {
  struct Case {
    uint16_t version;
    int32_t exits;  // exits the file holds
  } cases[] = {{1, 0}, {2, 1}, {3, 2}};
  for (const Case& c : cases) {
    LevelFileBuilder b(c.version);
    // The same position is written in each version's own units. A plain 100 in version 1 would
    // shift down to 0.
    b.AddObject(c.version == 1 ? 100 << 16 : 100, c.version == 1 ? 100 << 16 : 100);
    for (int32_t i = 0; i < c.exits; ++i) b.AddExit(static_cast<uint8_t>(3 + i), 3, "b.dat");
    // Version 1 has no exits, so its count is forced to a false 4. In the other two versions the
    // field has to match the exits added above, because they do read it.
    if (c.version == 1) b.ExitCountField = 4;
    b.EventCountField = 5;
    b.TextCountField = 4;
    b.LightCountField = 3;
    b.Flags = 1;
    b.Reserved = 7;
    // This proves the builder wrote no bytes for the sections the version lacks. The stray counts
    // therefore have nothing behind them, and a reader that trusted them would find the wrong file
    // size.
    ASSERT_EQ(b.Bytes().size(), kLevelHeaderSize + kCellCount + kLevelObjectSize + kLevelExitSize * c.exits)
        << c.version;
    ASSERT_TRUE(Load(b)) << c.version << ": " << LevelRefusalName(report.Reason);
    EXPECT_EQ(report.ObjectCount, 1) << c.version;
    EXPECT_EQ(report.ExitCount, c.exits) << c.version;
    EXPECT_EQ(report.EventCount, 0) << c.version;
    EXPECT_EQ(report.TextCount, 0) << c.version;
    EXPECT_EQ(report.LightCount, 0) << c.version;
    EXPECT_EQ(W().Level.Flags, 0u) << c.version;
    EXPECT_EQ(W().Scene.Requested, 0) << c.version;
  }
}

// Version 3 is tried with two values, one for the stored flags and one for the scene request.
// Version 4 then shows that the value 1 does take effect once the field exists.
TEST_F(LevelFileTest, FlagsCountOnlyFromVersion4) {
  LevelFileBuilder v3(3);
  v3.Flags = 2;
  ASSERT_TRUE(Load(v3));
  EXPECT_EQ(W().Level.Flags, 0u);
  LevelFileBuilder v3start(3);
  v3start.Flags = 1;
  ASSERT_TRUE(Load(v3start));
  EXPECT_EQ(W().Scene.Requested, 0);
  LevelFileBuilder v4(4);
  v4.Flags = 1;
  ASSERT_TRUE(Load(v4));
  EXPECT_EQ(W().Level.Flags, 1u);
  EXPECT_EQ(W().Scene.Requested, 1);
}

TEST_F(LevelFileTest, ExplicitStartIgnoresTheHeaderStart) {
  LevelFileBuilder b(3);
  b.StartX = 0;  // a wall, in range: only the start actually taken must be open
  b.StartY = 0;
  // The start given here replaces the header's in the player, in the level's own start fields and
  // in the last trigger cell, 4 * 32 + 3 = 131.
  ASSERT_TRUE(Load(b, 3, 4, 128)) << LevelRefusalName(report.Reason);
  EXPECT_EQ(W().Player.X, 3 * 64 + 32);
  EXPECT_EQ(W().Player.Y, 4 * 64 + 32);
  EXPECT_EQ(W().Player.Angle, 128);
  EXPECT_EQ(W().Level.StartX, 3);
  EXPECT_EQ(W().Level.StartY, 4);
  EXPECT_EQ(W().Level.StartAngle, 128);
  EXPECT_EQ(W().Transition.LastTriggerCell, 4 * 32 + 3);
  // The same file without an explicit start falls back to the wall at (0, 0) and is refused, which
  // shows the load above passed because of its arguments and not because the wall was overlooked.
  EXPECT_FALSE(Load(b));
  EXPECT_EQ(report.Reason, LevelRefusal::StartNotOpen);
}

// Each case changes a fresh version 5 file and must still load, so a check that is one step too
// strict fails here by name. The lambdas capture nothing, which lets them be stored as plain
// function pointers.
TEST_F(LevelFileTest, AcceptedEdgesOfTheRules) {
  struct Case {
    const char* name;
    void (*apply)(LevelFileBuilder&);
  } cases[] = {
      {"times 0, 0, 5",
       [](LevelFileBuilder& b) {
         // Equal times are allowed, and an event may end exactly when the closing End event
         // begins: 0 + 5 = 5.
         b.AddEvent(0, SceneEventType::HideSubtitle);
         b.AddEvent(0, SceneEventType::Wait, 5);
         b.AddEvent(5, SceneEventType::End);
       }},
      {"ends exactly at 65535",
       [](LevelFileBuilder& b) {
         // 65000 + 535 = 65535, the largest time a 16-bit field can hold.
         b.AddEvent(65000, SceneEventType::Wait, 535);
         b.AddEvent(65535, SceneEventType::End);
       }},
      {"stopping the sound needs no text",
       [](LevelFileBuilder& b) {
         // The argument 0xFFFFFFFF stops the sound instead of naming a text, so the index check
         // must let it pass even though this file has no texts.
         b.AddEvent(0, SceneEventType::PlaySound, 0xFFFFFFFF);
         b.AddEvent(0, SceneEventType::End);
       }},
      {"longest durations and limits",
       [](LevelFileBuilder& b) {
         b.AddText("a.wav");
         b.AddExit(3, 3, "b.dat");
         b.AddEvent(0, SceneEventType::Wait, 3600);
         // The target lies on cell edges: 1983 is the last unit of column 30 (30 * 64 + 63) and 64
         // is the first unit of row 1.
         b.AddEvent(0, SceneEventType::MoveCamera, 2047 - 64, 64, 3600);
         b.AddEvent(0, SceneEventType::TurnCamera, 511, 3600);
         b.AddEvent(0, SceneEventType::ShowSubtitle, 0, 3600);
         b.AddEvent(0, SceneEventType::Fade, 16, 3600);
         b.AddEvent(0, SceneEventType::PlaySound, 0, 0, 0, 1);
         // The argument is an index into the exits, so the AddExit call above is needed for this
         // event to be valid.
         b.AddEvent(0, SceneEventType::ExitLevel, 0);
         b.AddEvent(0, SceneEventType::End);
       }},
      {"a text of 95 high bytes", [](LevelFileBuilder& b) { std::memset(b.AddText("").Bytes, 0xC0, 95); }},
      {"door links to a closed and an open door",
       [](LevelFileBuilder& b) {
         b.SetCell(5, 5, 5);
         b.SetCell(6, 5, 6);
         // Both link forms are covered, 0xA805 to the closed door (kind 5) and 0xA905 to the open
         // one (kind 6).
         b.AddObject(100, 100, 12, 0xA805 | (5u << 16) | (5u << 24));
         b.AddObject(100, 100, 12, 0xA905 | (6u << 16) | (5u << 24));
       }},
      {"door links to two doors in one column",
       [](LevelFileBuilder& b) {
         // The two links differ only in y, so a reader that looks at x alone, or mixes the two
         // bytes up, fails on one of them.
         b.SetCell(5, 5, 5);
         b.SetCell(5, 6, 5);
         b.AddObject(100, 100, 12, 0xA805 | (5u << 16) | (5u << 24));
         b.AddObject(100, 100, 12, 0xA805 | (5u << 16) | (6u << 24));
       }},
      {"behaviours near the door-link form are no links, so they may name a floor cell",
       [](LevelFileBuilder& b) {
         // Each form differs from 0xA805 in a single bit: 9, 10, 12, 0 and 4 in turn. Cell (5, 5)
         // is floor here, so a form wrongly taken for a link would get the file refused.
         for (uint32_t form : {0xAA05u, 0xAC05u, 0xB805u, 0xA804u, 0xA815u}) {
           b.AddObject(100, 100, 12, form | (5u << 16) | (5u << 24));
         }
       }},
      {"a portal with its exit, the transposed cell a wall",
       [](LevelFileBuilder& b) {
         // The portal is at x 6, y 9, and the wall at x 9, y 6. A check that swaps row and column
         // would find the exit standing on the wall and refuse the file.
         b.SetCell(6, 9, 10);
         b.SetCell(9, 6, 2);
         b.AddExit(6, 9, "b.dat");
       }},
      {"start at (3, 20), the transposed cell a wall",
       [](LevelFileBuilder& b) {
         b.SetCell(20, 3, 2);
         b.StartX = 3;
         b.StartY = 20;
       }},
      {"camera target in (20, 3), the transposed cell a wall",
       [](LevelFileBuilder& b) {
         b.SetCell(3, 20, 2);
         b.AddEvent(0, SceneEventType::MoveCamera, 20 * 64 + 32, 3 * 64 + 32);
         b.AddEvent(0, SceneEventType::End);
       }},
      {"exits in one column",
       [](LevelFileBuilder& b) {
         // The exits share x and differ in y, so a test for duplicate cells has to compare both.
         b.AddExit(4, 4, "b.dat");
         b.AddExit(4, 5, "c.dat");
       }},
      {"moves, turns, subtitles and fades ending exactly at 65535",
       [](LevelFileBuilder& b) {
         b.AddText("hi");
         // 65535 - 3600 = 61935, so each of these events, at its longest duration, ends on the
         // last possible tick.
         b.AddEvent(65535 - 3600, SceneEventType::MoveCamera, 96, 96, 3600);
         b.AddEvent(65535 - 3600, SceneEventType::TurnCamera, 0, 3600);
         b.AddEvent(65535 - 3600, SceneEventType::ShowSubtitle, 0, 3600);
         b.AddEvent(65535 - 3600, SceneEventType::Fade, 0, 3600);
         b.AddEvent(65535, SceneEventType::End);
       }},
      {"exits on floor, an open door and a portal",
       [](LevelFileBuilder& b) {
         b.SetCell(5, 5, 6);
         b.SetCell(6, 6, 10);
         b.AddExit(4, 4, "b.dat");
         b.AddExit(5, 5, "c.DAT");
         b.AddExit(6, 6, "d.dat", 31, 31, 511, 1);
       }},
      {"objects at the corners, scale 0 and 16",
       [](LevelFileBuilder& b) {
         b.AddObject(0, 0, 0).Scale = 0;
         // The map is 32 cells of 64 units, so 2047 is the last unit on either axis.
         b.AddObject(2047, 2047, 15).Scale = 0x100000;
       }},
      {"lights at their limits",
       [](LevelFileBuilder& b) {
         uint32_t block[8] = {2, 255, 1, 2048, 255, 96, 1, 0};
         std::memcpy(b.Lighting, block, sizeof(block));
         LightSource& l = b.AddLight(2047, 2047);
         l.Radius = 2048;
         l.BaseIntensity = 255;
         l.Intensity = 255;
         l.Type = 0;
         l.Flags = 7;
         l.Colour = 0xFFFFFF;
         b.Lighting[3] = 32;
         b.Lighting[5] = 1;
       }},
  };
  for (const Case& c : cases) {
    LevelFileBuilder b(5);
    c.apply(b);
    EXPECT_TRUE(Load(b)) << c.name << ": " << LevelRefusalName(report.Reason) << " at " << report.Index;
  }
}

TEST_F(LevelFileTest, EveryCapacityAtItsLimitLoads) {
  LevelFileBuilder b(5);
  // Positions and cells vary with the index to keep the records distinct; the exits in particular
  // each take their own cell along row 20.
  for (int32_t i = 0; i < kMaxObjects; ++i) b.AddObject(100 + i, 100);
  for (int32_t i = 0; i < kMaxExits; ++i) b.AddExit(static_cast<uint8_t>(1 + i), 20, "b.dat");
  for (int32_t i = 0; i < kMaxTexts; ++i) b.AddText("text");
  // One place is left for the End event, which must come last and no earlier than the event before
  // it.
  for (int32_t i = 0; i < kMaxEvents - 1; ++i) b.AddEvent(static_cast<uint16_t>(i), SceneEventType::HideSubtitle);
  b.AddEvent(200, SceneEventType::End);
  for (int32_t i = 0; i < kMaxLevelLights; ++i) b.AddLight(100 * i, 50);
  ASSERT_TRUE(Load(b)) << LevelRefusalName(report.Reason) << " at " << report.Index;
  EXPECT_EQ(W().Level.ObjectCount, kMaxObjects);
  EXPECT_EQ(W().Level.ExitCount, kMaxExits);
  EXPECT_EQ(W().Level.EventCount, kMaxEvents);
  EXPECT_EQ(W().Level.TextCount, kMaxTexts);
  EXPECT_EQ(W().Staging.LightCount, kMaxLevelLights);
  // Light 12 was placed at 12 * 100, so this shows the array is filled in file order and not
  // merely counted.
  EXPECT_EQ(W().Staging.Lights[12].X, 1200);
}

TEST_F(LevelFileTest, LoadInstallsTheLevelsLightingAndPutsOutSpawnedLights) {
  // These slots are lit as if by the previous level. The load must put out the ones the file does
  // not fill, or old lights would shine in the new level.
  W().Lighting.Slots[kMuzzleLightSlot].Flags = kLightFlagOn;
  W().Lighting.Slots[kExplosionLightSlot].Flags = kLightFlagOn;
  W().Lighting.Slots[5].Flags = kLightFlagOn;  // a light of the previous level beyond the new count
  LevelFileBuilder b(5);
  uint32_t settings[8] = {2, 17, 0, 999, 77, 30, 1, 0};
  std::copy(std::begin(settings), std::end(settings), std::begin(b.Lighting));
  b.AddLight(300, 400).Colour = 0x123456;
  b.AddLight(500, 600).Radius = 99;
  // Lightmap entries are numbered like cells: row 3, column 4 is entry 100.
  b.Lightmap[3 * 32 + 4] = 0x00ABCDEF;
  ASSERT_TRUE(Load(b)) << LevelRefusalName(report.Reason);
  const LightingState& l = W().Lighting;
  EXPECT_EQ(l.Settings.Mode, 2);
  EXPECT_EQ(l.Settings.Ambient, 17);
  EXPECT_EQ(l.Settings.FlashlightOn, 0);
  EXPECT_EQ(l.Settings.FlashlightRange, 999);
  EXPECT_EQ(l.Settings.FlashlightIntensity, 77);
  EXPECT_EQ(l.Settings.FlashlightHalfAngle, 30);
  // Slots count from 1: the file's first light goes to slot 1, which is also why the loop below
  // runs up to and including kLightSlotCount.
  EXPECT_EQ(l.Slots[1].X, 300);
  EXPECT_EQ(l.Slots[1].Colour, 0x123456u);
  EXPECT_EQ(l.Slots[2].Y, 600);
  EXPECT_EQ(l.Slots[2].Radius, 99);
  for (int32_t slot = 3; slot <= kLightSlotCount; ++slot) EXPECT_EQ(l.Slots[slot].Flags, 0u) << slot;
  EXPECT_EQ(l.Lightmap[3 * 32 + 4], 0x00ABCDEFu);
  EXPECT_EQ(l.Lightmap[0], b.Lightmap[0]);
  EXPECT_EQ(l.LightTick, 0u);

  // An older version brings the default lighting back.
  LevelFileBuilder old(4);
  ASSERT_TRUE(Load(old));
  // l is a reference to the world's lighting, so after the second load it shows the new state
  // without being taken again.
  EXPECT_EQ(l.Settings.Mode, 0);
  EXPECT_EQ(l.Settings.Ambient, 40);
  EXPECT_EQ(l.Settings.FlashlightRange, 384);
  EXPECT_EQ(l.Slots[1].Flags, 0u);
  for (uint32_t colour : l.Lightmap) ASSERT_EQ(colour, kDefaultLightmapColour);
}

TEST_F(LevelFileTest, ReadingAloneChangesOnlyTheStaging) {
  LevelFileBuilder b(5);
  b.AddObject(100, 100);
  ASSERT_TRUE(b.WriteTo("plain.dat"));
  auto scratch = test::MakeWorld();
  auto before = std::make_unique<WorldState>(*scratch);  // several MiB: on the heap, not the stack
  // The path goes to the reader as it stands, with no assets folder put in front, and the staging
  // records it unchanged.
  ASSERT_TRUE(ReadLevelFile(scratch->Staging, "plain.dat", -1, -1, 0, &report));
  EXPECT_EQ(report.ObjectCount, 1);
  // Comparing raw bytes with the copy catches a stray write to any field of these three parts, not
  // just the ones a test would think to name.
  EXPECT_EQ(0, std::memcmp(&before->Level, &scratch->Level, sizeof(LevelState)));
  EXPECT_EQ(0, std::memcmp(&before->Player, &scratch->Player, sizeof(PlayerState)));
  EXPECT_EQ(0, std::memcmp(&before->Transition, &scratch->Transition, sizeof(TransitionState)));
  EXPECT_STREQ(scratch->Staging.Path, "plain.dat");
}

// An empty or null name gives the default map. A leading separator, a drive letter, or an assets
// folder in any case is left alone, and other names get the prefix. The folder counts only with a
// separator after it, so assetsa.dat and assets are both prefixed.
TEST(LevelPathTest, Resolution) {
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {
      {nullptr, "assets\\map.dat"},
      {"", "assets\\map.dat"},
      {"a.dat", "assets\\a.dat"},
      {"levels\\a.dat", "assets\\levels\\a.dat"},
      {"ASSETS/a.dat", "ASSETS/a.dat"},
      {"AsSeTs\\a.dat", "AsSeTs\\a.dat"},
      {"assetsa.dat", "assets\\assetsa.dat"},
      {"assets", "assets\\assets"},
      {"\\levels\\a.dat", "\\levels\\a.dat"},
      {"/tmp/a.dat", "/tmp/a.dat"},
      {"C:levels\\a.dat", "C:levels\\a.dat"},
      {"d:\\a.dat", "d:\\a.dat"},
  };
  for (const Case& c : cases) {
    char out[kPathCapacity];
    // The conditional keeps a null name from being streamed as a C string, which is not allowed.
    ASSERT_TRUE(ResolveLevelPath(c.name, out)) << (c.name ? c.name : "null");
    EXPECT_STREQ(out, c.path) << (c.name ? c.name : "null");
  }
  char out[kPathCapacity];
  std::string fits(251, 'a');  // 7 + 251 = 258
  ASSERT_TRUE(ResolveLevelPath(fits.c_str(), out));
  EXPECT_EQ(std::strlen(out), 258u);
  // One more character makes 259 after the prefix and is refused, not cut. The limit applies to
  // the resolved path: the next two lines meet it at 1 + 257 and pass it at 1 + 258.
  EXPECT_FALSE(ResolveLevelPath(std::string(252, 'a').c_str(), out));
  EXPECT_TRUE(ResolveLevelPath(("/" + std::string(257, 'a')).c_str(), out));
  EXPECT_FALSE(ResolveLevelPath(("/" + std::string(258, 'a')).c_str(), out));
}

TEST_F(LevelFileTest, PathsThatAreUsedUnchangedLoad) {
  LevelFileBuilder b(2);
  ASSERT_TRUE(b.WriteTo("assets/sub/x.dat"));
  // Used unchanged, so on a case-sensitive file system there is no such folder.
  EXPECT_FALSE(LoadLevel(W(), "ASSETS/sub/x.dat", -1, -1, 0));
  // The staging names the path that was tried even though the load failed.
  EXPECT_STREQ(W().Staging.Path, "ASSETS/sub/x.dat");
  EXPECT_TRUE(LoadLevel(W(), "assets/sub/x.dat", -1, -1, 0));
  EXPECT_STREQ(W().Level.Path, "assets/sub/x.dat");
  // The file was written with forward slashes, so this also shows that a path with backslashes
  // opens the same file.
  EXPECT_TRUE(LoadLevel(W(), "sub\\x.dat", -1, -1, 0));
  EXPECT_STREQ(W().Level.Path, "assets\\sub\\x.dat");
  std::string absolute = dir->Path() + "/assets/sub/x.dat";
  EXPECT_TRUE(LoadLevel(W(), absolute.c_str(), -1, -1, 0));
  // Level.Path is a character array; comparing it with a std::string compares the text, not the
  // addresses.
  EXPECT_EQ(W().Level.Path, absolute);
  ASSERT_TRUE(b.WriteTo("assets/map.dat"));
  EXPECT_TRUE(LoadLevel(W(), nullptr, -1, -1, 0));
  EXPECT_STREQ(W().Level.Path, "assets\\map.dat");
}

TEST(LevelNameTest, DestinationNames) {
  struct Case {
    const char* field;
    size_t length;  // bytes of the field to fill from the text; the rest stay 0
    bool valid;
  } cases[] = {
      {"a.dat", 5, true},
      {"A.DAT", 5, true},
      {"x.Dat", 5, true},
      {".dat", 4, false},
      {"a.da", 4, false},
      {"a.wav", 5, false},
      {"a\\b.dat", 7, false},
      {"a/b.dat", 7, false},
      {"c:a.dat", 7, false},
      {"a*.dat", 6, false},
      {"a?.dat", 6, false},
      {"a\".dat", 6, false},
      {"a<.dat", 6, false},
      {"a>.dat", 6, false},
      {"a|.dat", 6, false},
      {"a b.dat", 7, true},
      {"a\x1f.dat", 6, false},
      {"a\x7f.dat", 6, false},
      {"\xC0.dat", 5, false},
      {"", 0, false},
      {"abcdefghijklmnopqrstuvwxyz0.dat", 31, true},
      {"abcdefghijklmnopqrstuvwxyz01.dat", 32, false},  // no NUL within the 32 bytes
  };
  for (const Case& c : cases) {
    char field[32] = {};
    // Copying a counted number of bytes lets the 32-character name fill the field with no NUL,
    // which a string copy would not do.
    std::memcpy(field, c.field, c.length);
    // The message prints the literal and not the field, because the field may have no terminator.
    EXPECT_EQ(IsValidLevelFileName(field), c.valid) << '"' << c.field << '"';
  }
  // Bytes after the NUL do not matter.
  char field[32] = "a.dat";
  // The name ends at byte 5, so filling bytes 6 to 31 with a forbidden character leaves it valid
  // as long as the check stops at the NUL.
  std::memset(field + 6, '\\', 26);
  EXPECT_TRUE(IsValidLevelFileName(field));
}

TEST(LevelNameTest, SoundNames) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"a.wav", true},       {"A.WAV", true},    {"a.mp3", false},      {".wav", false},
      {"sub\\a.wav", false}, {"a:b.wav", false}, {"music.wav ", false}, {"a.wavx", false},
  };
  for (const Case& c : cases) {
    SceneText slot{};
    std::strncpy(slot.Bytes, c.text, sizeof(slot.Bytes) - 1);
    EXPECT_EQ(IsValidSoundFileName(slot.Bytes), c.valid) << '"' << c.text << '"';
  }
  SceneText slot{};
  // 59 + 4 = 63 characters, with the zeroed byte 63 as the terminator: the longest sound name
  // accepted.
  std::memset(slot.Bytes, 'a', 59);
  std::memcpy(slot.Bytes + 59, ".wav", 4);  // 63 characters
  EXPECT_TRUE(IsValidSoundFileName(slot.Bytes));
  // A text slot is 96 bytes and byte 64 is still 0 here, so this is a well-formed text. It is
  // refused only because a sound name must end within the first 64 bytes.
  std::memset(slot.Bytes, 'a', 60);
  std::memcpy(slot.Bytes + 60, ".wav", 4);  // 64: no NUL within the 64 bytes looked at
  EXPECT_FALSE(IsValidSoundFileName(slot.Bytes));
}

TEST_F(LevelFileTest, ReportsInPlainWords) {
  struct Case {
    void (*apply)(LevelFileBuilder&);
    const char* words;
  } cases[] = {
      {[](LevelFileBuilder& b) {
         b.SetCell(12, 7, 2);
         // The first exit is valid, so the report has to name the second; records are counted from
         // 0.
         b.AddExit(3, 3, "b.dat");
         b.AddExit(12, 7, "c.dat");
       },
       "exit 1: cell (12, 7) is kind 2, a wall; an exit must stand on kind 0, 6 or 10"},
      {[](LevelFileBuilder& b) { b.SizeAdjust = 1; }, "the file has 5191 bytes; its header calls for 5190"},
      {[](LevelFileBuilder& b) { b.AddLight(100, 100).Type = 3; },
       "light 0: type 3; a level light is of type 0, 1 or 4"},
      {[](LevelFileBuilder& b) {
         // One tick over the limit, so the words must show both the value found and the largest
         // one allowed.
         b.AddEvent(0, SceneEventType::Wait, 3601);
         b.AddEvent(0, SceneEventType::End);
       },
       "event 0: duration 3601 ticks; at most 3600 are allowed"},
      {[](LevelFileBuilder& b) { b.SetCell(7, 9, 10); }, "portal cell (7, 9) has no exit"},
      {[](LevelFileBuilder& b) { b.AddObject(100, 100, 12, 0xA805 | (4u << 16) | (6u << 24)); },
       "object 0: door link to cell (4, 6), which is kind 0, empty floor; it must be a door (kind 5 or 6)"},
      {[](LevelFileBuilder& b) { std::memset(b.AddText("").Bytes, 'x', 96); }, "text 0: no NUL within its 96 bytes"},
  };
  for (const Case& c : cases) {
    LevelFileBuilder b(5);
    c.apply(b);
    ASSERT_FALSE(Load(b)) << c.words;
    char words[256];
    DescribeLoadReport(report, words, sizeof(words));
    EXPECT_STREQ(words, c.words);
  }
}

// How many numbers and words each kind of message fills in, as the report's formatter passes them.
namespace shows {
// The names match the "shown" column of the refusal table, and the numbers count conversions.
// CellAndKind is 4, for instance, because x, y, the kind's number and its description are all
// filled in.
constexpr int Nothing = 0, Value = 1, Limit = 1, ValueAndLimit = 2, ValueAndExpected = 2, Hex = 1, Cell = 2,
              CellAndValue = 3, CellAndHex = 3, CellAndKind = 4;
}  // namespace shows

// The refusal table's rows as the tests see them: a message whose conversions do not match what is passed to it
// would print garbage, and a limit the message does not show would be a capacity out of step with the words.
TEST(LevelReportTest, EveryMessageFillsInWhatItsRowPasses) {
  struct Row {
    const char* name;
    int passed;
    long long limit;
    const char* message;
  };
  // The table macro is expanded into rows, so a refusal added to it is tested here without further
  // work.
  const Row rows[] = {
#define TAVIK_TEST_ROW(name, subject, shown, limit, message) \
  {#name, shows::shown, static_cast<long long>(limit), message},
      TAVIK_LEVEL_REFUSALS(TAVIK_TEST_ROW)
#undef TAVIK_TEST_ROW
  };
  // A table and enum of different lengths would make the index i stand for different reasons in
  // the two.
  ASSERT_EQ(std::size(rows), static_cast<size_t>(LevelRefusal::Count));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    int conversions = 0;
    for (const char* c = row.message; *c != 0; ++c) {
      // A doubled percent sign prints one sign and takes no argument, so it adds 0 and its second
      // character is skipped.
      if (*c == '%') conversions += c[1] == '%' ? (++c, 0) : 1;
    }
    EXPECT_EQ(conversions, row.passed) << row.name;
    EXPECT_STREQ(LevelRefusalName(static_cast<LevelRefusal>(i)), row.name);
    // A limit of 0 marks a row that has none to show.
    if (row.limit == 0) continue;
    LoadReport report;
    report.Reason = static_cast<LevelRefusal>(i);
    // The value is set to 99999 so that a limit such as 3600 has to come from the message and
    // cannot be matched by the value printed beside it.
    report.Value = 99999;
    char words[256];
    DescribeLoadReport(report, words, sizeof(words));
    EXPECT_NE(std::strstr(words, std::to_string(row.limit).c_str()), nullptr) << row.name << ": " << words;
  }
}

// This walks the whole enum by number, so a reason without a name or wording of its own would show
// up through the fallback text.
TEST(LevelReportTest, EveryReasonHasANameAndWords) {
  for (int32_t i = 0; i < static_cast<int32_t>(LevelRefusal::Count); ++i) {
    LoadReport report;
    report.Reason = static_cast<LevelRefusal>(i);
    report.Index = 3;
    char words[256];
    DescribeLoadReport(report, words, sizeof(words));
    EXPECT_STRNE(LevelRefusalName(report.Reason), "Unknown") << i;
    EXPECT_EQ(std::strstr(words, "unknown"), nullptr) << i << ": " << words;
    EXPECT_GT(std::strlen(words), 10u) << i;
  }
  // A short buffer is cut, never overrun.
  LoadReport report;
  report.Reason = LevelRefusal::ExitNotOpen;
  report.Index = 0;
  // Eight bytes hold seven characters and the NUL, and "exit 0:" is exactly seven.
  char small[8];
  DescribeLoadReport(report, small, sizeof(small));
  EXPECT_STREQ(small, "exit 0:");
}

}  // namespace
}  // namespace tavik
