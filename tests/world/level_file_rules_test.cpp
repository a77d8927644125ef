// Every rule of the level loader: a file valid but for one field is refused for that rule and changes nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "level_file_builder.h"
#include "world/level_file.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::LevelFileBuilder;
using Change = std::function<void(LevelFileBuilder&)>;

// One row of the table: how to spoil a valid file, how to call the loader, and which report must
// come back. The defaults suit a row whose fault is in the file and belongs to no numbered record.
struct RefusalCase {
  // Becomes part of the gtest name, so it must be unique in the table and made of letters and
  // digits.
  const char* Name;
  uint16_t Version;
  // Null leaves the file valid; the refusal then has to come from the path or the start arguments.
  Change Apply;
  LevelRefusal Reason;
  // Zero-based position of the offending record within its own list, or -1 when the rule is about
  // no single record.
  int32_t Index = -1;
  // Two -1 coordinates take the start from the header. A pair such as 3, -1 counts as an explicit
  // start and is refused as outside.
  int32_t StartX = -1, StartY = -1, StartAngle = 0;
  std::string Load = "bad.dat";  // the name handed to LoadLevel; the bad file is written as assets/bad.dat
};

// gtest names a failing case by this rather than by its bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

// Copies the object's raw memory, padding included, so T must be trivially copyable. The
// comparison needs no field list and takes in members added later.
template <typename T>
std::vector<uint8_t> BytesOf(const T& record) {
  std::vector<uint8_t> out(sizeof(T));
  std::memcpy(out.data(), &record, sizeof(T));
  return out;
}

// The parts of the world in play that a refused load must leave alone, copied byte by byte.
// W().Staging is left out, so a loader may use it as working space before it refuses.
struct Snapshot {
  std::vector<uint8_t> Level, Player, Scene, Lighting, Transition;
  explicit Snapshot(const WorldState& w)
      : Level(BytesOf(w.Level)),
        Player(BytesOf(w.Player)),
        Scene(BytesOf(w.Scene)),
        Lighting(BytesOf(w.Lighting)),
        Transition(BytesOf(w.Transition)) {}
};

// The low 16 bits hold the form, bits 16 to 23 the cell's x and bits 24 to 31 its y: DoorLink(5,
// 5) is 0x0505A805. The coordinates are not checked here, so that cases can point outside the
// grid.
uint32_t DoorLink(uint32_t x, uint32_t y, uint32_t form = 0xA805) { return form | (x << 16) | (y << 24); }

// A file that differs from a valid one in a single place.
Change Light(int32_t field, uint32_t value) {
  // Captures by value because the change runs long after this call has returned, when the test
  // builds its file.
  return [=](LevelFileBuilder& b) {
    LightSource& l = b.AddLight(300, 300);
    // Treats the record as 32-bit words, so one helper reaches each field by number: word 2 is the
    // radius. A value of 0xFFFFFFFF in word 0 is read back as an x of -1.
    uint32_t* fields = reinterpret_cast<uint32_t*>(&l);
    fields[field] = value;
  };
}
Change Block(int32_t field, uint32_t value) {
  // Overwrites one word of the version 5 lighting block; the others keep the builder's values, so
  // that no second lighting rule can be the one that refuses the file.
  return [=](LevelFileBuilder& b) { b.Lighting[field] = value; };
}
// A script: the given event, then the end.
Change Script(uint16_t time, SceneEventType type, uint32_t a0 = 0, uint32_t a1 = 0, uint32_t a2 = 0,
              uint8_t flags = 0) {
  // The end carries the same time as the event: times may not go backwards and the last event must
  // be an end, so both of those rules are met and only the event under test is at fault. Its
  // duration is not added to the end's time. For the clock cases, 65000 + 536 = 65536 is one past
  // what 16 bits hold.
  return [=](LevelFileBuilder& b) {
    b.AddEvent(time, type, a0, a1, a2, flags);
    b.AddEvent(time, SceneEventType::End);
  };
}
// The text is added before the change runs and becomes text 0, the one the script's first argument
// names. Without it a subtitle or sound would be refused for its missing text before the rule
// under test is reached.
Change WithText(const char* text, Change then) {
  return [=](LevelFileBuilder& b) {
    b.AddText(text);
    then(b);
  };
}

// A row has to pass each check that comes before its own, so its other fields must stay valid.
// Limits are tested one step outside: 33 objects, angle 512, a wait of 3601. ShortHeader removes
// 1025 bytes from a version 1 file without objects, which is the 32 * 32 cells and one byte of the
// header. Two events of 3600 frames or less can still fail, but then for ending past the clock.
const RefusalCase kCases[] = {
    // The path and the file.
    {"PathTooLong", 5, nullptr, LevelRefusal::PathTooLong, -1, -1, -1, 0, std::string(252, 'a')},
    {"CannotOpen", 5, nullptr, LevelRefusal::CannotOpen, -1, -1, -1, 0, "missing.dat"},
    {"ShortHeader", 1, [](LevelFileBuilder& b) { b.SizeAdjust = -(1024 + 1); }, LevelRefusal::ShortHeader},
    // The header, field by field.
    {"BadMagic", 5, [](LevelFileBuilder& b) { b.Magic[3] = 'X'; }, LevelRefusal::BadMagic},
    {"Version0", 5, [](LevelFileBuilder& b) { b.Version = 0; }, LevelRefusal::BadVersion},
    {"Version6", 5, [](LevelFileBuilder& b) { b.Version = 6; }, LevelRefusal::BadVersion},
    {"Width31", 5, [](LevelFileBuilder& b) { b.Width = 31; }, LevelRefusal::BadWidth},
    {"Width33", 5, [](LevelFileBuilder& b) { b.Width = 33; }, LevelRefusal::BadWidth},
    {"Height33", 5, [](LevelFileBuilder& b) { b.Height = 33; }, LevelRefusal::BadHeight},
    {"StartX32", 5, [](LevelFileBuilder& b) { b.StartX = 32; }, LevelRefusal::BadStartX},
    {"StartY32", 5, [](LevelFileBuilder& b) { b.StartY = 32; }, LevelRefusal::BadStartY},
    {"StartAngle512", 5, [](LevelFileBuilder& b) { b.StartAngle = 512; }, LevelRefusal::BadStartAngle},
    {"HeaderStartX40EvenWithExplicitStart", 5, [](LevelFileBuilder& b) { b.StartX = 40; }, LevelRefusal::BadStartX,
     -1, 3, 4, 128},
    {"Objects33", 1, [](LevelFileBuilder& b) { b.ObjectCountField = 33; }, LevelRefusal::TooManyObjects},
    {"Exits17Version2", 2, [](LevelFileBuilder& b) { b.ExitCountField = 17; }, LevelRefusal::TooManyExits},
    {"Exits17Version3", 3, [](LevelFileBuilder& b) { b.ExitCountField = 17; }, LevelRefusal::TooManyExits},
    {"Events129", 4, [](LevelFileBuilder& b) { b.EventCountField = 129; }, LevelRefusal::TooManyEvents},
    {"Texts33", 4, [](LevelFileBuilder& b) { b.TextCountField = 33; }, LevelRefusal::TooManyTexts},
    {"HeaderReserved", 5, [](LevelFileBuilder& b) { b.Reserved = 1; }, LevelRefusal::HeaderReservedNotZero},
    {"Lights14", 5, [](LevelFileBuilder& b) { b.LightCountField = 14; }, LevelRefusal::TooManyLights},
    // The size formula, one byte off either way, and a count that leaves a record out.
    {"OneByteLongVersion5", 5, [](LevelFileBuilder& b) { b.SizeAdjust = 1; }, LevelRefusal::WrongFileSize},
    {"OneByteShortVersion5", 5, [](LevelFileBuilder& b) { b.SizeAdjust = -1; }, LevelRefusal::WrongFileSize},
    {"OneByteLongVersion1", 1, [](LevelFileBuilder& b) { b.SizeAdjust = 1; }, LevelRefusal::WrongFileSize},
    {"OneByteShortVersion3", 3, [](LevelFileBuilder& b) { b.SizeAdjust = -1; }, LevelRefusal::WrongFileSize},
    {"Version4MissingAnEvent", 4,
     [](LevelFileBuilder& b) {
       b.AddEvent(0, SceneEventType::End);
       // The header promises two events while one is stored, so the size worked out from the
       // counts is larger than the file.
       b.EventCountField = 2;
     },
     LevelRefusal::WrongFileSize},
    {"Version5MissingALight", 5, [](LevelFileBuilder& b) { b.LightCountField = 1; }, LevelRefusal::WrongFileSize},
    // The lighting block.
    {"Mode3", 5, Block(0, 3), LevelRefusal::LightModeOutOfRange},
    {"Ambient256", 5, Block(1, 256), LevelRefusal::AmbientOutOfRange},
    {"FlashlightOn2", 5, Block(2, 2), LevelRefusal::FlashlightOnOutOfRange},
    {"FlashlightRange31", 5, Block(3, 31), LevelRefusal::FlashlightRangeOutOfRange},
    {"FlashlightRange2049", 5, Block(3, 2049), LevelRefusal::FlashlightRangeOutOfRange},
    {"FlashlightIntensity256", 5, Block(4, 256), LevelRefusal::FlashlightIntensityOutOfRange},
    {"HalfAngle0", 5, Block(5, 0), LevelRefusal::FlashlightHalfAngleOutOfRange},
    {"HalfAngle97", 5, Block(5, 97), LevelRefusal::FlashlightHalfAngleOutOfRange},
    {"Format2", 5, Block(6, 2), LevelRefusal::LightFormatNotOne},
    {"BlockReserved", 5, Block(7, 1), LevelRefusal::LightReservedNotZero},
    // Light entries (field numbers are the record's 32-bit words).
    {"LightX2048", 5, Light(0, 2048), LevelRefusal::LightXOutOfRange, 0},
    {"LightXNegative", 5, Light(0, 0xFFFFFFFF), LevelRefusal::LightXOutOfRange, 0},
    {"LightY2048", 5, Light(1, 2048), LevelRefusal::LightYOutOfRange, 0},
    {"Radius0", 5, Light(2, 0), LevelRefusal::LightRadiusOutOfRange, 0},
    {"Radius2049", 5, Light(2, 2049), LevelRefusal::LightRadiusOutOfRange, 0},
    {"BaseIntensity256", 5, Light(3, 256), LevelRefusal::LightBaseIntensityOutOfRange, 0},
    {"Intensity256", 5, Light(4, 256), LevelRefusal::LightIntensityOutOfRange, 0},
    {"Type2", 5, Light(5, 2), LevelRefusal::LightTypeInvalid, 0},
    {"TypeFadingIsNotForLevels", 5, Light(5, 3), LevelRefusal::LightTypeInvalid, 0},
    {"Flags8", 5, Light(6, 8), LevelRefusal::LightFlagsInvalid, 0},
    {"Colour", 5, Light(7, 0x01000000), LevelRefusal::LightColourOutOfRange, 0},
    {"SecondLightIsIndexed", 5,
     [](LevelFileBuilder& b) {
       // A valid light comes first, so the report must give index 1; a loader that always named
       // entry 0 would fail here.
       b.AddLight(100, 100);
       b.AddLight(100, 100).Radius = 0;
     },
     LevelRefusal::LightRadiusOutOfRange, 1},
    {"LightmapTopByte", 5, [](LevelFileBuilder& b) { b.Lightmap[3 * 32 + 4] = 0x01000000; },
     LevelRefusal::LightmapTopByteSet},
    // Level flags and texts.
    {"Flags2Version4", 4, [](LevelFileBuilder& b) { b.Flags = 2; }, LevelRefusal::LevelFlagsInvalid},
    {"TextWithoutNul", 4, [](LevelFileBuilder& b) { std::memset(b.AddText("").Bytes, 'a', 96); },
     LevelRefusal::TextNotTerminated, 0},
    {"TextWithTab", 4,
     [](LevelFileBuilder& b) {
       // The line break in the first text is allowed, so the refusal must name the second text,
       // with its tab.
       b.AddText("fine\nline");
       b.AddText("a\tb");
     },
     LevelRefusal::TextBadByte, 1},
    // Events.
    {"TimeGoesBack", 4,
     [](LevelFileBuilder& b) {
       b.AddEvent(5, SceneEventType::Wait);
       // The end is the later record but the earlier time, 4 after 5, and it is the one reported.
       b.AddEvent(4, SceneEventType::End);
     },
     LevelRefusal::EventTimeBackwards, 1},
    {"Type9", 4, Script(0, static_cast<SceneEventType>(9)), LevelRefusal::EventTypeInvalid, 0},
    {"FlagOnWait", 4, Script(0, SceneEventType::Wait, 0, 0, 0, 1), LevelRefusal::EventFlagsInvalid, 0},
    {"Flag2OnSound", 4, WithText("a.wav", Script(0, SceneEventType::PlaySound, 0, 0, 0, 2)),
     LevelRefusal::EventFlagsInvalid, 0},
    {"EndBeforeLast", 4,
     [](LevelFileBuilder& b) {
       b.AddEvent(0, SceneEventType::End);
       b.AddEvent(0, SceneEventType::Wait);
       // The list does finish with an end, which leaves the first one, at index 0, as the only
       // fault.
       b.AddEvent(0, SceneEventType::End);
     },
     LevelRefusal::EndNotLast, 0},
    {"Wait3601", 4, Script(0, SceneEventType::Wait, 3601), LevelRefusal::EventDurationTooLong, 0},
    {"Move3601", 4, Script(0, SceneEventType::MoveCamera, 96, 96, 3601), LevelRefusal::EventDurationTooLong, 0},
    {"Turn3601", 4, Script(0, SceneEventType::TurnCamera, 0, 3601), LevelRefusal::EventDurationTooLong, 0},
    {"Subtitle3601", 4, WithText("hi", Script(0, SceneEventType::ShowSubtitle, 0, 3601)),
     LevelRefusal::EventDurationTooLong, 0},
    {"Fade3601", 4, Script(0, SceneEventType::Fade, 0, 3601), LevelRefusal::EventDurationTooLong, 0},
    {"MoveOutside", 4, Script(0, SceneEventType::MoveCamera, 2048, 96), LevelRefusal::CameraTargetOutside, 0},
    {"MoveIntoWall", 4, Script(0, SceneEventType::MoveCamera, 32, 96), LevelRefusal::CameraTargetNotOpen, 0},
    {"Turn512", 4, Script(0, SceneEventType::TurnCamera, 512), LevelRefusal::TurnAngleTooLarge, 0},
    {"SubtitleWithoutText", 4, Script(0, SceneEventType::ShowSubtitle, 0), LevelRefusal::SubtitleTextMissing, 0},
    {"SoundWithoutText", 4, Script(0, SceneEventType::PlaySound, 0), LevelRefusal::SoundTextMissing, 0},
    {"SoundNotWav", 4, WithText("music.mp3", Script(0, SceneEventType::PlaySound, 0)), LevelRefusal::SoundNameInvalid,
     0},
    {"Fade17", 4, Script(0, SceneEventType::Fade, 17), LevelRefusal::FadeTooDark, 0},
    {"ExitEventWithoutExit", 4, Script(0, SceneEventType::ExitLevel, 0), LevelRefusal::ExitEventWithoutExit, 0},
    {"EndsPastTheClock", 4, Script(65000, SceneEventType::Wait, 536), LevelRefusal::EventEndsTooLate, 0},
    {"MoveEndsPastTheClock", 4, Script(65536 - 3600, SceneEventType::MoveCamera, 96, 96, 3600),
     LevelRefusal::EventEndsTooLate, 0},
    {"TurnEndsPastTheClock", 4, Script(65536 - 3600, SceneEventType::TurnCamera, 0, 3600),
     LevelRefusal::EventEndsTooLate, 0},
    {"SubtitleEndsPastTheClock", 4, WithText("hi", Script(65536 - 3600, SceneEventType::ShowSubtitle, 0, 3600)),
     LevelRefusal::EventEndsTooLate, 0},
    {"FadeEndsPastTheClock", 4, Script(65536 - 3600, SceneEventType::Fade, 0, 3600), LevelRefusal::EventEndsTooLate,
     0},
    {"MoveIntoTheTransposeOfAnOpenCell", 4,
     [](LevelFileBuilder& b) {
       // Closes cell (3, 20) while (20, 3) stays open, so a loader that swaps x and y when it
       // looks up the cell would let the camera through. Cells are 64 units wide and the target is
       // the centre: 3 * 64 + 32 = 224 and 20 * 64 + 32 = 1312.
       b.SetCell(3, 20, 2);
       b.AddEvent(0, SceneEventType::MoveCamera, 3 * 64 + 32, 20 * 64 + 32);
       b.AddEvent(0, SceneEventType::End);
     },
     LevelRefusal::CameraTargetNotOpen, 0},
    {"LastIsNotEnd", 4, [](LevelFileBuilder& b) { b.AddEvent(0, SceneEventType::Wait); },
     LevelRefusal::LastEventNotEnd, 0},
    // Grid and objects.
    {"Kind16", 3, [](LevelFileBuilder& b) { b.SetCell(5, 5, 16); }, LevelRefusal::CellKindInvalid},
    {"ObjectX2048", 3, [](LevelFileBuilder& b) { b.AddObject(2048, 100); }, LevelRefusal::ObjectOutside, 0},
    {"ObjectXNegative", 3, [](LevelFileBuilder& b) { b.AddObject(-1, 100); }, LevelRefusal::ObjectOutside, 0},
    {"ObjectYNegative", 3, [](LevelFileBuilder& b) { b.AddObject(100, -1); }, LevelRefusal::ObjectOutside, 0},
    {"ObjectY2048", 3,
     [](LevelFileBuilder& b) {
       b.AddObject(100, 100);
       // The grid spans 32 * 64 = 2048 units, so 2047 is the last coordinate inside and 2048 is
       // the first outside.
       b.AddObject(100, 2048);
     },
     LevelRefusal::ObjectOutside, 1},
    {"Version1PositionNotShifted", 1, [](LevelFileBuilder& b) { b.AddObject(2048 << 16, 100 << 16); },
     LevelRefusal::ObjectOutside, 0},
    {"Sprite16", 3, [](LevelFileBuilder& b) { b.AddObject(100, 100, 16); }, LevelRefusal::ObjectSpriteInvalid, 0},
    {"ScaleNegative", 3, [](LevelFileBuilder& b) { b.AddObject(100, 100).Scale = -1; },
     LevelRefusal::ObjectScaleOutOfRange, 0},
    {"ScaleAbove16", 3, [](LevelFileBuilder& b) { b.AddObject(100, 100).Scale = 0x100001; },
     LevelRefusal::ObjectScaleOutOfRange, 0},
    {"DoorLinkOutside", 3, [](LevelFileBuilder& b) { b.AddObject(100, 100, 12, DoorLink(32, 5)); },
     LevelRefusal::DoorLinkOutside, 0},
    {"DoorLinkYOutside", 3,
     [](LevelFileBuilder& b) {
       // A row of 32 cut to five bits would be row 0, so a door is put there: a loader that wraps
       // y instead of checking it would find that door and accept the link.
       b.SetCell(5, 0, 5);
       b.AddObject(100, 100, 12, DoorLink(5, 32));
     },
     LevelRefusal::DoorLinkOutside, 0},
    {"DoorLinkToFloor", 3, [](LevelFileBuilder& b) { b.AddObject(100, 100, 12, DoorLink(5, 5)); },
     LevelRefusal::DoorLinkNotDoor, 0},
    {"KeyLinkToFloor", 3, [](LevelFileBuilder& b) { b.AddObject(100, 100, 12, DoorLink(5, 5, 0xA905)); },
     LevelRefusal::DoorLinkNotDoor, 0},
    {"TwoLinksToOneDoor", 3,
     [](LevelFileBuilder& b) {
       // Kind 5 is a door, so both links are good by themselves. They differ in form, which shows
       // that one door takes a single link of either form; the second object is the one reported.
       b.SetCell(5, 5, 5);
       b.AddObject(100, 100, 12, DoorLink(5, 5));
       b.AddObject(100, 100, 12, DoorLink(5, 5, 0xA905));
     },
     LevelRefusal::DoorLinkDuplicate, 1},
    // Exits and portals.
    {"ExitCellX32", 3, [](LevelFileBuilder& b) { b.AddExit(32, 3, "b.dat"); }, LevelRefusal::ExitCellOutside, 0},
    {"ExitCellY32", 3, [](LevelFileBuilder& b) { b.AddExit(3, 32, "b.dat"); }, LevelRefusal::ExitCellOutside, 0},
    {"ExitSpawnY32", 3, [](LevelFileBuilder& b) { b.AddExit(3, 3, "b.dat", 3, 32); }, LevelRefusal::ExitSpawnOutside,
     0},
    {"ExitSpawnAngle512", 3, [](LevelFileBuilder& b) { b.AddExit(3, 3, "b.dat", 3, 3, 512); },
     LevelRefusal::ExitSpawnAngleTooLarge, 0},
    {"ExitFade2", 3, [](LevelFileBuilder& b) { b.AddExit(3, 3, "b.dat", 3, 3, 0, 2); }, LevelRefusal::ExitFadeInvalid,
     0},
    {"ExitToTextFile", 3, [](LevelFileBuilder& b) { b.AddExit(3, 3, "b.txt"); }, LevelRefusal::ExitDestinationInvalid,
     0},
    {"ExitOnWall", 3,
     [](LevelFileBuilder& b) {
       b.SetCell(12, 7, 2);
       b.AddExit(12, 7, "b.dat");
     },
     LevelRefusal::ExitNotOpen, 0},
    {"ExitOnGlass", 3,
     [](LevelFileBuilder& b) {
       // Kind 8 is not a wall like the 2 of the case before, but an exit may not stand on it
       // either.
       b.SetCell(12, 7, 8);
       b.AddExit(12, 7, "b.dat");
     },
     LevelRefusal::ExitNotOpen, 0},
    {"TwoExitsOnOneCell", 3,
     [](LevelFileBuilder& b) {
       b.AddExit(3, 3, "b.dat");
       // The destinations differ; sharing the cell is enough for the refusal.
       b.AddExit(3, 3, "c.dat");
     },
     LevelRefusal::ExitDuplicate, 1},
    {"PortalWithoutAnyExit", 3, [](LevelFileBuilder& b) { b.SetCell(6, 6, 10); }, LevelRefusal::PortalWithoutExit},
    {"PortalBesideAnExit", 3,
     [](LevelFileBuilder& b) {
       b.SetCell(6, 6, 10);
       // The exit is one cell below the portal. A portal needs an exit on its own cell, and the
       // report names no record, so the index stays -1.
       b.AddExit(6, 7, "b.dat");
     },
     LevelRefusal::PortalWithoutExit},
    {"PortalsInVersion1HaveNoExits", 1,
     [](LevelFileBuilder& b) {
       b.SetCell(6, 6, 10);
       // A version 1 file has no exit records. The count set here must neither satisfy the portal
       // nor enter the size formula, or the reason would be WrongFileSize.
       b.ExitCountField = 1;
     },
     LevelRefusal::PortalWithoutExit},
    // The start.
    {"HeaderStartOnWall", 3, [](LevelFileBuilder& b) { b.StartX = 0; }, LevelRefusal::StartNotOpen},
    {"StartOnAWallWhoseTransposeIsOpen", 3,
     [](LevelFileBuilder& b) {
       // The start cell is closed but its mirror (3, 20) is open, which catches a swapped lookup
       // just as the camera case does.
       b.SetCell(20, 3, 2);
       b.StartX = 20;
       b.StartY = 3;
     },
     LevelRefusal::StartNotOpen},
    {"ExplicitStartOnWall", 3, nullptr, LevelRefusal::StartNotOpen, -1, 0, 4, 0},
    {"ExplicitStartX32", 3, nullptr, LevelRefusal::StartOutside, -1, 32, 4, 0},
    {"ExplicitStartNegative", 3, nullptr, LevelRefusal::StartOutside, -1, -2, 4, 0},
    {"ExplicitStartYNegative", 3, nullptr, LevelRefusal::StartOutside, -1, 3, -1, 0},
    {"ExplicitAngle512", 3, nullptr, LevelRefusal::StartAngleTooLarge, -1, 3, 4, 512},
    {"ExplicitAngleNegative", 3, nullptr, LevelRefusal::StartAngleTooLarge, -1, 3, 4, -1},
};

// Serves the table of cases and the plain TEST_F tests below alike. The plain ones have no
// parameter and must not call GetParam.
class LevelRefusalTest : public test::WorldTest, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    dir = std::make_unique<test::ScopedTempDir>();
    // A level in play with something in every record that a load would replace.
    LevelFileBuilder previous(5);
    // Loading a valid level first gives the refused load something to damage. If the world were
    // still empty, a loader that cleared a record before refusing could go unnoticed.
    previous.SetCell(9, 9, 5);
    previous.AddObject(300, 300, 13);
    previous.AddExit(4, 4, "prev.dat", 5, 5, 64, 1);
    previous.AddText("hello");
    previous.AddEvent(0, SceneEventType::End);
    previous.Flags = 1;
    previous.AddLight(500, 500);
    ASSERT_TRUE(previous.WriteTo("assets/prev.dat"));
    ASSERT_TRUE(LoadLevel(W(), "prev.dat", 3, 3, 100));
    // From here on the live state is moved away from what loading prev.dat produces. A refused
    // load that put the old level back by loading it again, instead of leaving it alone, would
    // then show too.
    W().Player.X += 7;
    W().Player.RemainderX = 1234;
    // Cells are numbered y * 32 + x, so this is cell 297, the door placed at (9, 9) above.
    W().Level.DoorUnlocked[9 * 32 + 9] = 1;
    W().Scene.Active = 1;
    W().Scene.CameraX = 999;
    W().Lighting.Settings.Mode = 2;
    W().Lighting.Lightmap[17] = 0x123456;
    // A transition caught halfway, with its counters at values a reset would not leave.
    W().Transition.Phase = TransitionPhase::FadeOut;
    W().Transition.FadeLevel = 9;
    W().Transition.CannotLoadTimer = 42;
    W().Transition.LastTriggerCell = 77;
  }
  // Held by pointer so that it is made in SetUp, after the base class has done its part, and
  // removed together with the fixture.
  std::unique_ptr<test::ScopedTempDir> dir;
};

TEST_P(LevelRefusalTest, RefusedForItsRuleAndNothingChanges) {
  const RefusalCase& c = GetParam();
  LevelFileBuilder bad(c.Version);
  if (c.Apply) c.Apply(bad);
  // Written for every row, also those that load another name, so CannotOpen fails although a good
  // file lies in the same folder.
  ASSERT_TRUE(bad.WriteTo("assets/bad.dat"));

  // Taken after the file is written and right before the load, so that a difference can come from
  // nothing but LoadLevel.
  Snapshot before(W());
  LoadReport report;
  EXPECT_FALSE(LoadLevel(W(), c.Load.c_str(), c.StartX, c.StartY, c.StartAngle, &report));
  // Compares names instead of enum values, so a failure prints readable reasons. The std::string
  // on one side makes it a comparison of text and not of two pointers.
  EXPECT_EQ(LevelRefusalName(report.Reason), std::string(LevelRefusalName(c.Reason)));
  EXPECT_EQ(report.Index, c.Index);
  Snapshot after(W());
  // EXPECT_TRUE on the comparison keeps a failure short; EXPECT_EQ would print the contents of
  // both records.
  EXPECT_TRUE(before.Level == after.Level) << "LevelState changed";
  EXPECT_TRUE(before.Player == after.Player) << "PlayerState changed";
  EXPECT_TRUE(before.Scene == after.Scene) << "SceneState changed";
  EXPECT_TRUE(before.Lighting == after.Lighting) << "lighting changed";
  EXPECT_TRUE(before.Transition == after.Transition) << "TransitionState changed";

  // Without a report the answer is the same.
  EXPECT_FALSE(LoadLevel(W(), c.Load.c_str(), c.StartX, c.StartY, c.StartAngle));

  // The same bytes handed over without a file are refused for the same rule, with the same report.
  if (c.Load != "bad.dat") return;
  // Reached only by rows that load bad.dat: a path that is too long or a missing file has no
  // counterpart when the bytes are passed in directly.
  std::vector<uint8_t> bytes = bad.Bytes();
  auto staging = std::make_unique<LevelStaging>();
  LoadReport fromBytes;
  EXPECT_FALSE(ReadLevelBytes(*staging, bytes.data(), static_cast<uint32_t>(bytes.size()), c.StartX, c.StartY,
                              c.StartAngle, &fromBytes));
  // Compares the whole report and not just reason and index, so the remaining values, such as the
  // sizes found and expected, must agree as well.
  EXPECT_EQ(0, std::memcmp(&fromBytes, &report, sizeof(report))) << LevelRefusalName(fromBytes.Reason);
}

INSTANTIATE_TEST_SUITE_P(EveryRule, LevelRefusalTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& test) { return test.param.Name; });

// The same files with the one field put right load, so each case above fails for its field and nothing else.
TEST_F(LevelRefusalTest, TheBaseFileOfEveryVersionLoads) {
  // The coordinates of -1 make each version use the start in its own header, which therefore has
  // to be an open cell in the builder's default level.
  for (uint16_t version = 1; version <= 5; ++version) {
    LevelFileBuilder good(version);
    ASSERT_TRUE(good.WriteTo("assets/good.dat"));
    LoadReport report;
    EXPECT_TRUE(LoadLevel(W(), "good.dat", -1, -1, 0, &report))
        << "version " << version << ": " << LevelRefusalName(report.Reason);
    EXPECT_EQ(report.Version, version);
  }
}

// A level read from bytes is staged exactly as the same level read from its file, whatever the staging held before.
TEST_F(LevelRefusalTest, BytesStageWhatTheirFileStages) {
  // Puts something into each section of a version 5 file, since a section left empty could not
  // show a difference between the two ways of reading.
  LevelFileBuilder full(5);
  full.SetCell(9, 9, 5);
  // The link is 0x0909A805 and points at the door set on (9, 9) just above; without that door the
  // file would be refused.
  full.AddObject(300, 300, 13, 0xA805 | (9u << 16) | (9u << 24));
  full.AddExit(4, 4, "next.dat", 5, 5, 64, 1);
  full.AddText("line");
  full.AddEvent(0, SceneEventType::End);
  full.Flags = 1;
  full.AddLight(500, 500);
  // The top byte of a lightmap entry must be zero, and 0x102030 leaves it so.
  full.Lightmap[33] = 0x102030;
  ASSERT_TRUE(full.WriteTo("assets/full.dat"));
  std::vector<uint8_t> bytes = full.Bytes();

  auto fromFile = std::make_unique<LevelStaging>();
  auto fromBytes = std::make_unique<LevelStaging>();
  // Fills one staging with another level while fromFile starts out zeroed. Anything the reader
  // forgets to clear would survive in fromBytes and show in the comparison below. ReadLevelFile
  // takes the full path, where LoadLevel takes the bare name.
  ASSERT_TRUE(ReadLevelFile(W().Staging, "assets/prev.dat", -1, -1, 0));
  *fromBytes = W().Staging;
  LoadReport fileReport, bytesReport;
  ASSERT_TRUE(ReadLevelFile(*fromFile, "assets/full.dat", 3, 3, 7, &fileReport));
  ASSERT_TRUE(ReadLevelBytes(*fromBytes, bytes.data(), static_cast<uint32_t>(bytes.size()), 3, 3, 7, &bytesReport));
  EXPECT_EQ(0, std::memcmp(&fileReport, &bytesReport, sizeof(fileReport)));
  EXPECT_STREQ(fromFile->Path, "assets/full.dat");
  // The copied staging held "assets/prev.dat" here, so the empty path shows that reading from
  // bytes clears it.
  EXPECT_STREQ(fromBytes->Path, "");
  // All but the path and the file's raw bytes, which only the file entry uses.
  const auto* a = reinterpret_cast<const uint8_t*>(fromFile.get());
  const auto* b = reinterpret_cast<const uint8_t*>(fromBytes.get());
  // The compared range runs from Header up to Raw, so it depends on the order of the members. One
  // placed between the two is checked without further work; one placed before Header or after Raw
  // is not.
  const size_t from = offsetof(LevelStaging, Header), to = offsetof(LevelStaging, Raw);
  EXPECT_EQ(0, std::memcmp(a + from, b + from, to - from));
}

// Bytes cut short anywhere, or run on past the largest level, are refused by size, never read past their end.
TEST_F(LevelRefusalTest, BytesOfTheWrongSizeAreRefusedBySize) {
  LevelFileBuilder full(5);
  std::vector<uint8_t> bytes = full.Bytes();
  auto staging = std::make_unique<LevelStaging>();
  // Tries each length short of the full file, from 0 upwards. At 0 the vector may hand over a null
  // pointer, which must be refused like any other short input.
  for (uint32_t size = 0; size < bytes.size(); ++size) {
    // A copy of exactly size bytes, so that a read past the end is the sanitizers' to see.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + size);
    LoadReport report;
    EXPECT_FALSE(ReadLevelBytes(*staging, cut.data(), size, -1, -1, 0, &report));
    // Below the header's size there are no counts to work from. From there on the header is
    // complete, so the expected size is known and the mismatch is reported instead.
    EXPECT_EQ(report.Reason, size < kLevelHeaderSize ? LevelRefusal::ShortHeader : LevelRefusal::WrongFileSize) << size;
  }
  // A file far past any level: its size alone refuses it, read from a file as from bytes.
  std::vector<uint8_t> long_ = bytes;
  // The valid header stays in front and zeros follow, so nothing but the length is wrong. Three
  // times the largest level is also more than a buffer made for one level could take.
  long_.resize(kMaxLevelFileSize * 3, 0);
  ASSERT_TRUE(test::WriteBytes("assets/long.dat", long_));
  LoadReport fileReport, bytesReport;
  EXPECT_FALSE(ReadLevelFile(*staging, "assets/long.dat", -1, -1, 0, &fileReport));
  EXPECT_FALSE(ReadLevelBytes(*staging, long_.data(), static_cast<uint32_t>(long_.size()), -1, -1, 0, &bytesReport));
  EXPECT_EQ(fileReport.Reason, LevelRefusal::WrongFileSize);
  // The report must give the file's true length, not the number of bytes the loader could hold,
  // while the expected size still follows from the counts in the header.
  EXPECT_EQ(fileReport.Value, static_cast<int64_t>(long_.size()));
  EXPECT_EQ(fileReport.Expected, static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(0, std::memcmp(&fileReport, &bytesReport, sizeof(fileReport)));
}

// The snapshot comparison above must see a change of a single byte anywhere in a record.
TEST_F(LevelRefusalTest, SnapshotsSeeASingleChangedByte) {
  Snapshot before(W());
  // Flipping a bit changes the entry whatever it held before. It is the last cell, so a snapshot
  // that stopped short of the end of the lightmap would miss it.
  W().Lighting.Lightmap[kCellCount - 1] ^= 1;
  W().Transition.PendingDestination[31] = 'x';
  Snapshot after(W());
  EXPECT_FALSE(before.Lighting == after.Lighting);
  EXPECT_FALSE(before.Transition == after.Transition);
  // The record nobody touched must still compare equal; otherwise a comparison that found
  // differences everywhere would pass this test.
  EXPECT_TRUE(before.Level == after.Level);
}

}  // namespace
}  // namespace tavik
