// Objects, door links, behaviour words, exits, lights, scene events and texts as the editor places them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "edit/model/edit_model.h"

namespace tavik::edit {
namespace {

// Drives the calls that add, copy, move and delete a level's records, and reads back both the
// result and the stored record. An add returns the new record's index, or -1 when it is refused,
// which lets the loops fill a list to its capacity and then check one more. Indices are plain
// positions: deleting an object moves the later ones down. The parsers and text setters return
// false and give the reason in an error string instead.
TEST(EditRecordsTest, ObjectsStayInsideTheGridAndTheCapacity) {
  LevelModel m = NewLevel();
  EXPECT_EQ(AddObject(m, -40, 5000, 27), 0);
  EXPECT_EQ(m.Objects[0].X, 0);
  EXPECT_EQ(m.Objects[0].Y, 2047);
  // A sprite number past the last one wraps instead of being refused: 27 - 16 = 11.
  EXPECT_EQ(m.Objects[0].Sprite, 11u);
  for (int32_t i = 1; i < kMaxObjects; ++i) ASSERT_EQ(AddObject(m, 100, 100, 1), i);
  EXPECT_EQ(AddObject(m, 100, 100, 1), -1);
  EXPECT_EQ(DuplicateObject(m, 0), -1);
  MoveObject(m, 3, 3000, -1);
  EXPECT_EQ(m.Objects[3].X, 2047);
  EXPECT_EQ(m.Objects[3].Y, 0);
  DeleteObject(m, 0);
  EXPECT_EQ(m.Objects.size(), 31u);
  // Deleting object 0 moved the object at (2047, 0) from index 3 to 2. It is 7 units off in x and
  // 4 in y, about 8 in all, so within the radius of 16.
  EXPECT_EQ(ObjectNear(m, 2040, 4, 16), 2);
  EXPECT_EQ(ObjectNear(m, 1000, 1000, 16), -1);
  // A point anywhere, as the web page may ask, is only far from every object.
  EXPECT_EQ(ObjectNear(m, INT32_MIN, INT32_MAX, INT32_MAX), -1);
  // Objects stand exactly on this point, yet a negative radius must not match even a distance of
  // 0.
  EXPECT_EQ(ObjectNear(m, 100, 100, -1), -1);
}

TEST(EditRecordsTest, AVersionOneLevelKeepsItsFractionsBesideItsObjects) {
  LevelModel m = NewLevel();
  m.Version = 1;
  AddObject(m, 100, 100, 11);
  AddObject(m, 200, 200, 11);
  // The fractions run parallel to Objects, one entry per object at the same index. A delete that
  // skipped them would leave the surviving object with 0x1234, the fraction of the deleted one.
  m.FractionX = {0x1234, 0x5678};
  m.FractionY = {0x1111, 0x2222};
  DeleteObject(m, 0);
  ASSERT_EQ(m.FractionX.size(), 1u);
  EXPECT_EQ(m.FractionX[0], 0x5678u);
  DuplicateObject(m, 0);
  EXPECT_EQ(m.FractionX.size(), 2u);
}

TEST(EditRecordsTest, DoorLinksAndTheirCopies) {
  LevelModel m = NewLevel();
  m.Grid[8 * kGridSize + 10] = 5;
  int32_t i = AddObject(m, 300, 300, 12);
  // The link needs the door set at column 10, row 8 above, or Validate at the end would report it.
  // The packed word is 0x080AA905: y in the top byte, x in the next, and the key as bit 8.
  m.Objects[static_cast<size_t>(i)].Behaviour = DoorLinkWord(10, 8, true);
  EXPECT_TRUE(IsDoorLink(m.Objects[0].Behaviour));
  int32_t x = 0, y = 0;
  bool key = false;
  DoorOf(m.Objects[0].Behaviour, x, y, key);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 8);
  EXPECT_TRUE(key);
  EXPECT_EQ(BehaviourWords(m.Objects[0].Behaviour), "door-link 10 8 key");
  // Two links to one door are refused by the engine, so a copy of a switch is not linked.
  int32_t copy = DuplicateObject(m, 0);
  EXPECT_EQ(m.Objects[static_cast<size_t>(copy)].Behaviour, 5u);
  EXPECT_EQ(m.Objects[static_cast<size_t>(copy)].X, 316);
  EXPECT_TRUE(Validate(m).empty());
}

TEST(EditRecordsTest, BehaviourWordsGoBothWays) {
  const struct {
    const char* Words;
    uint32_t Word;
  } cases[] = {
      {"", 0},
      {"kind enemy health 40 speed 2 sight 8", 1u | (40u << 8) | (2u << 16) | (8u << 24)},
      {"kind medkit", 2},
      {"kind barrel", 6},
      {"kind 9", 9},
      {"door-link 10 8", 0xA805u | (10u << 16) | (8u << 24)},
      {"door-link 3 4 key", 0xA905u | (3u << 16) | (4u << 24)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Words);
    // Starts as a value no case expects, so a parser that returns true without writing the word
    // fails, above all for the empty words that mean 0.
    uint32_t word = 0xDEAD;
    std::string error;
    ASSERT_TRUE(ParseBehaviourWords(c.Words, word, error)) << error;
    EXPECT_EQ(word, c.Word);
    EXPECT_EQ(BehaviourWords(c.Word), c.Words);
  }
  // Refused here are an unknown kind, a property with no kind before it, a health of 400 that
  // cannot fit its eight bits, and words holding a line break or a #.
  const char* bad[] = {"kind dragon", "health 4", "kind enemy health 400", "kind none\n[grid]", "kind none # x"};
  for (const char* words : bad) {
    uint32_t word = 0;
    std::string error;
    EXPECT_FALSE(ParseBehaviourWords(words, word, error)) << words;
    EXPECT_FALSE(error.empty());
  }
}

TEST(EditRecordsTest, ExitsOnePerCellAndSixteenAtMost) {
  LevelModel m = NewLevel();
  EXPECT_EQ(AddExit(m, 3, 3, "next.dat"), 0);
  EXPECT_EQ(AddExit(m, 3, 3, "other.dat"), -1);
  EXPECT_EQ(AddExit(m, 32, 3, "other.dat"), -1);
  EXPECT_STREQ(m.Exits[0].Destination, "next.dat");
  EXPECT_EQ(m.Exits[0].SpawnX, 2);
  // Fills columns 5 to 19 of row 5, one exit per cell, so exit 2 is the one at (6, 5) looked up
  // below.
  for (int32_t i = 1; i < kMaxExits; ++i) ASSERT_EQ(AddExit(m, 4 + i, 5, "next.dat"), i);
  // The cell is free and inside the grid, so only the full list can be the reason for the refusal.
  EXPECT_EQ(AddExit(m, 3, 20, "next.dat"), -1);
  EXPECT_EQ(ExitAt(m, 6, 5), 2);
  LevelExit e{};
  // The limit lies between these two names: 32 characters are refused, 27 + 4 = 31 are taken.
  EXPECT_FALSE(SetExitDestination(e, std::string(32, 'a')));
  EXPECT_TRUE(SetExitDestination(e, std::string(27, 'a') + ".dat"));
}

TEST(EditRecordsTest, LightsThirteenAtMostAndTheLevelBecomesVersionFive) {
  LevelModel m = NewLevel();
  EXPECT_EQ(leveltext::SmallestVersion(m), 1);
  for (int32_t i = 0; i < kMaxLevelLights; ++i) ASSERT_EQ(AddLight(m, 100 * i, 500), i);
  EXPECT_EQ(AddLight(m, 1, 1), -1);
  EXPECT_EQ(leveltext::SmallestVersion(m), 5);
  // Light 4 stands at (400, 500), about 11 units from this point; its neighbours are some 90 or
  // more away.
  EXPECT_EQ(LightNear(m, 410, 505, 20), 4);
  EXPECT_EQ(LightNear(m, INT32_MAX, INT32_MIN, INT32_MAX), -1);
  EXPECT_TRUE(Validate(m).empty());
}

TEST(EditRecordsTest, EventsAreInsertedInPlayOrderBeforeTheEnd) {
  LevelModel m = NewLevel();
  auto event = [](uint16_t time, SceneEventType type) {
    SceneEvent e{};
    e.Time = time;
    e.Type = static_cast<uint8_t>(type);
    return e;
  };
  EXPECT_EQ(InsertEvent(m, event(100, SceneEventType::End)), 0);
  // The order grows from the end event backwards: 50 goes before it, then 10 before 50, which
  // makes the second event at 50 land at index 2.
  EXPECT_EQ(InsertEvent(m, event(50, SceneEventType::HideSubtitle)), 0);
  EXPECT_EQ(InsertEvent(m, event(10, SceneEventType::HideSubtitle)), 0);
  EXPECT_EQ(InsertEvent(m, event(50, SceneEventType::Wait)), 2) << "after events of the same time";
  EXPECT_EQ(InsertEvent(m, event(200, SceneEventType::HideSubtitle)), 3) << "still before the end";
  ASSERT_EQ(m.Events.size(), 5u);
  EXPECT_EQ(m.Events.back().Type, static_cast<uint8_t>(SceneEventType::End));
  EXPECT_EQ(Validate(m).size(), 1u) << "the end before a later event";
}

TEST(EditRecordsTest, SubtitlesAreStoredInWindows1251AndACharacterWithoutAPlaceIsNamed) {
  LevelModel m = NewLevel();
  std::string error;
  ASSERT_TRUE(SetTextUtf8(m, 0, "Привет, €5\nвторая строка", error)) << error;
  // The cast matters where char is signed: 0xCF would otherwise compare as a negative number.
  EXPECT_EQ(static_cast<uint8_t>(m.Texts[0].Bytes[0]), 0xCF);  // П
  EXPECT_EQ(TextUtf8(m.Texts[0]), "Привет, €5\nвторая строка");
  EXPECT_FALSE(SetTextUtf8(m, 0, "Grüße", error));
  EXPECT_NE(error.find("\"ü\""), std::string::npos) << error;
  EXPECT_NE(error.find("U+00FC"), std::string::npos) << error;
  EXPECT_EQ(TextUtf8(m.Texts[0]), "Привет, €5\nвторая строка") << "a refused text leaves the slot as it was";
  EXPECT_FALSE(SetTextUtf8(m, 0, std::string(96, 'a'), error));
  EXPECT_TRUE(SetTextUtf8(m, 0, std::string(95, 'a'), error));
  // Only text 0 exists, so the next slot that may be filled is 1.
  EXPECT_FALSE(SetTextUtf8(m, 2, "gap", error)) << "texts are numbered without gaps";
}

// Places in the message count from 1 and name the first byte of the bad sequence: after two good
// bytes the fault is at byte 3.
TEST(EditRecordsTest, BytesThatAreNoUtf8AreRefusedByTheirPlace) {
  const struct {
    const char* Name;
    std::string Text;
    const char* Says;
  } cases[] = {
      {"overlong NUL", "ab\xC0\x80", "at byte 3 (C0 80)"},
      {"overlong slash", "\xE0\x80\xAF", "at byte 1 (E0 80 AF)"},
      {"lone continuation byte", "\xD0\x9F\x80x", "at byte 3 (80)"},
      {"cut sequence", "a\xD0", "at byte 2 (D0)"},
      {"surrogate half", "\xED\xA0\x80", "at byte 1 (ED A0 80)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    LevelModel m = NewLevel();
    std::string error;
    EXPECT_FALSE(SetTextUtf8(m, 0, c.Text, error));
    EXPECT_NE(error.find(c.Says), std::string::npos) << error;
    // A signed char widened before it is printed in hex would show C0 as FFFFFFC0.
    EXPECT_EQ(error.find("FFFFFFFF"), std::string::npos) << error;
    EXPECT_TRUE(m.Texts.empty());
  }
}

}  // namespace
}  // namespace tavik::edit
