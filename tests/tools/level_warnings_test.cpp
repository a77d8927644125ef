// The warnings about accepted levels a player would trip over, as tavik-check prints them and the editor lists them.
#include "level_warnings/level_warnings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/file_format.h"
#include "level_file_builder.h"
#include "tool_run.h"

namespace tavik::warnings {
namespace {

using test::LevelFileBuilder;

// Holds the storage for one level under test. Records() passes on the vectors' own data pointers,
// so the Level must outlive the use of them, and any push_back may leave earlier ones stale.
struct Level {
  // Zero-filled, so every cell starts as kind 0, open ground, and a level warns about walls only
  // where a test sets a cell.
  uint8_t Grid[kCellCount] = {};
  std::vector<LevelObject> Objects;
  std::vector<LevelExit> Exits;
  LevelRecords Records() const {
    return LevelRecords{Grid, Objects.data(), static_cast<int32_t>(Objects.size()), Exits.data(),
                        static_cast<int32_t>(Exits.size())};
  }
};

// A switch's link to the door at (x, y), needing a key when key is set.
uint32_t LockWord(uint32_t x, uint32_t y, bool key) {
  // The cell takes one byte for x and one for y: x must stay below 256, or its high bits would run
  // into y's.
  return kDoorLinkPattern | (key ? kDoorLinkKeyBit : 0u) | (x << 16) | (y << 24);
}

std::vector<LevelWarning> Find(const Level& level, const std::string& folder = "") {
  // Made on the first call and shared by all later ones, so two calls must not run at once.
  static std::unique_ptr<LevelStaging> scratch = std::make_unique<LevelStaging>();
  return FindLevelWarnings(level.Records(), folder, *scratch);
}

LevelObject Object(int32_t cellX, int32_t cellY, uint32_t sprite, uint32_t behaviour = 0) {
  // Places the object at the centre of a 64-unit cell: cell (9, 4) becomes position (608, 288),
  // and 608 / 64 gives 9 again.
  return LevelObject{cellX * 64 + 32, cellY * 64 + 32, sprite, 0, 0, behaviour};
}

TEST(LevelWarningsTest, AnObjectWhereThePlayerCannotSeeIt) {
  // The last row passes because of its sprite: kind 3 is a wall, yet sprite 0 inside it draws no
  // warning.
  const struct {
    uint8_t Kind;
    uint32_t Sprite;
    bool Warned;
  } cases[] = {{0, 14, false}, {6, 14, false}, {10, 14, false}, {1, 14, true},
               {5, 13, true},  {8, 15, true},  {12, 6, true},   {3, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int{c.Kind} << ", sprite " << c.Sprite);
    Level level;
    level.Grid[4 * kGridSize + 9] = c.Kind;
    // The object in open cell (2, 2) comes first, so the reported index must be the object's place
    // in the records, 1, and not the warning's place in the list, 0.
    level.Objects = {Object(2, 2, 14), Object(9, 4, c.Sprite)};
    const std::vector<LevelWarning> found = Find(level);
    ASSERT_EQ(found.size(), c.Warned ? 1u : 0u);
    if (!c.Warned) continue;
    EXPECT_EQ(found[0].Kind, WarningKind::ObjectInWall);
    EXPECT_EQ(found[0].Index, 1);
    EXPECT_EQ(found[0].CellX, 9);
    EXPECT_EQ(found[0].CellY, 4);
    // rfind from position 0 is a prefix test; the wording after the kind is left free here.
    EXPECT_EQ(found[0].Text.rfind("object 1 stands inside cell (9, 4) of kind " + std::to_string(c.Kind), 0), 0u)
        << found[0].Text;
  }
}

TEST(LevelWarningsTest, EachKeyLockNeedsAKeyOfTheLevel) {
  const uint32_t key = 4, lockA = LockWord(10, 8, true), lockB = LockWord(12, 8, true);
  const uint32_t plain = LockWord(14, 8, false);
  // Keys are counted over the whole level, wherever they stand in the records. Locks then use them
  // up in record order: with one key, lockA at index 1 is served and lockB at index 2 is warned
  // about.
  const struct {
    const char* Name;
    std::vector<uint32_t> Behaviours;
    std::vector<int32_t> Warned;  // the objects warned about
  } cases[] = {
      {"a lock and no key", {lockA}, {0}},
      {"a lock and its key", {key, lockA}, {}},
      {"the key after the lock", {lockA, key}, {}},
      {"two locks, one key: the second lock", {key, lockA, lockB}, {2}},
      {"a lock without a key bit needs none", {plain}, {}},
      {"an enemy is no key", {0x1, lockA}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Level level;
    // The objects stand side by side in open cells of row 2, so no wall warning can mix with the
    // lock warnings.
    for (size_t i = 0; i < c.Behaviours.size(); ++i)
      level.Objects.push_back(Object(2 + static_cast<int32_t>(i), 2, 14, c.Behaviours[i]));
    std::vector<int32_t> warned;
    for (const LevelWarning& w : Find(level)) {
      EXPECT_EQ(w.Kind, WarningKind::KeyDoorWithoutKey);
      warned.push_back(w.Index);
    }
    EXPECT_EQ(warned, c.Warned);
  }
  Level level;
  // The grid has no door at (10, 8), yet the warning comes: it follows from the object's behaviour
  // word alone.
  level.Objects = {Object(2, 2, 14, lockA)};
  EXPECT_EQ(Find(level)[0].Text,
            "object 0 locks the door at (10, 8) with a key, and the level holds 0 keys for 1 key lock; only a "
            "player who brings a key from another level opens it");
}

TEST(LevelWarningsTest, AnExitIsFollowedUnderTheGamesFolder) {
  test::ScopedTempDir dir;
  ASSERT_TRUE(LevelFileBuilder(3).WriteTo("game/assets/there.dat"));
  LevelFileBuilder bad(3);
  bad.Width = 31;
  ASSERT_TRUE(bad.WriteTo("game/assets/bad.dat"));
  Level level;
  // One record serves all three exits with only the name changed, so any difference in the outcome
  // comes from the destination file.
  LevelExit exit{};
  exit.CellX = 5;
  exit.CellY = 6;
  exit.SpawnX = 2;
  exit.SpawnY = 2;
  const char* names[] = {"there.dat", "gone.dat", "bad.dat"};
  for (const char* name : names) {
    std::snprintf(exit.Destination, sizeof(exit.Destination), "%s", name);
    level.Exits.push_back(exit);
  }
  // Exit 0 finds its file under game/assets/ and is silent, which leaves exits 1 and 2 in record
  // order.
  const std::vector<LevelWarning> found = Find(level, "game");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Record, 'e');
  EXPECT_EQ(found[0].Index, 1);
  EXPECT_EQ(found[0].CellX, 5);
  EXPECT_EQ(found[0].Text,
            "exit 1 leads to \"gone.dat\", which the game cannot load from game/assets/gone.dat: the file cannot be "
            "opened");
  EXPECT_EQ(found[1].Index, 2);
  EXPECT_NE(found[1].Text.find("width 31"), std::string::npos) << found[1].Text;
  // From the working folder, as tavik-check follows them, none of them is there.
  EXPECT_EQ(Find(level).size(), 3u);
}

}  // namespace
}  // namespace tavik::warnings
