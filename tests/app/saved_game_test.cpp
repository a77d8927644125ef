// Saved games: the same bytes on every system, refusals that change nothing, and the level file they belong to.
#include "app/saved_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "level_file_builder.h"
#include "sim/objects.h"
#include "sim/transition.h"
#include "world/level.h"
#include "world_fixture.h"

namespace tavik {
namespace {

class SavedGameTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    dir = std::make_unique<test::ScopedTempDir>();
  }
  std::vector<uint8_t> Bytes(const WorldState& w) {
    std::vector<uint8_t> bytes(kSaveFileMaxBytes);
    bytes.resize(WriteSaveBytes(w, bytes.data(), kSaveFileMaxBytes, nullptr));
    return bytes;
  }
  std::unique_ptr<test::ScopedTempDir> dir;
};

uint32_t Fnv(const std::vector<uint8_t>& bytes) {
  uint32_t hash = 2166136261u;
  for (uint8_t b : bytes) hash = (hash ^ b) * 16777619u;
  return hash;
}

// The built-in level a few ticks in, every record holding something: the bytes are the same on Linux, 32-bit
// Windows and WebAssembly, so a save made on one loads on the others.
TEST_F(SavedGameTest, TheBytesAreTheSameOnEverySystem) {
  BuildDefaultLevel(W());
  ResetObjectStates(W());
  W().Input.Forward = 1;
  W().Input.TurnRight = 1;
  for (int32_t i = 0; i < 30; ++i) test::Tick(W());
  W().Message.Timer = 7;
  std::strcpy(W().Message.Text, "NOTE");
  const std::vector<uint8_t> bytes = Bytes(W());
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.size(), 14985u);
  EXPECT_EQ(Fnv(bytes), 123481887u);
}

TEST_F(SavedGameTest, ALoadPutsBackExactlyWhatWasSaved) {
  ASSERT_TRUE(test::LevelFileBuilder().WriteTo("assets/map.dat"));
  ASSERT_TRUE(LoadFirstLevel(W()));
  W().Input.Forward = 1;
  for (int32_t i = 0; i < 20; ++i) test::Tick(W());
  const std::vector<uint8_t> saved = Bytes(W());
  ASSERT_TRUE(SaveGame(W(), "slot.sav", nullptr));
  for (int32_t i = 0; i < 40; ++i) test::Tick(W());
  W().Lighting.Settings.Mode = 2;
  ASSERT_NE(Bytes(W()), saved);
  SaveReport report;
  ASSERT_TRUE(LoadGame(W(), "slot.sav", &report)) << report.Detail;
  EXPECT_EQ(Bytes(W()), saved);
}

// A table of damaged saves: each is refused with its reason and leaves the game as it was.
TEST_F(SavedGameTest, ADamagedSaveIsRefusedWholeWithItsReason) {
  ASSERT_TRUE(test::LevelFileBuilder().WriteTo("assets/map.dat"));
  ASSERT_TRUE(LoadFirstLevel(W()));
  const std::vector<uint8_t> good = Bytes(W());
  auto reseal = [](std::vector<uint8_t>& b) {
    b.resize(b.size() - 4);
    const uint32_t hash = Fnv(b);
    for (int32_t i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(hash >> (8 * i)));
  };
  struct Case {
    const char* name;
    void (*change)(std::vector<uint8_t>&);
    bool resealed;
    SaveRefusal reason;
  };
  const Case cases[] = {
      {"magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, false, SaveRefusal::NotASave},
      {"version", [](std::vector<uint8_t>& b) { b[4] = 9; }, true, SaveRefusal::Version},
      {"one byte flipped", [](std::vector<uint8_t>& b) { b[b.size() / 2] ^= 1; }, false, SaveRefusal::Damaged},
      {"cut short", [](std::vector<uint8_t>& b) { b.erase(b.begin() + 100, b.begin() + 104); }, true,
       SaveRefusal::Damaged},
      {"too short for a header", [](std::vector<uint8_t>& b) { b.resize(10); }, false, SaveRefusal::NotASave},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    c.change(bytes);
    if (c.resealed) reseal(bytes);
    W().Player.X += 64;
    const std::vector<uint8_t> before = Bytes(W());
    SaveReport report;
    EXPECT_FALSE(ReadSaveBytes(W(), bytes.data(), static_cast<uint32_t>(bytes.size()), &report));
    EXPECT_EQ(report.Reason, c.reason) << report.Detail;
    EXPECT_EQ(Bytes(W()), before);
  }
  // A value the game never makes: the player outside the level.
  {
    std::vector<uint8_t> bytes = good;
    WorldState& scratch = W();
    const int32_t x = scratch.Player.X;
    scratch.Player.X = -5;
    bytes = Bytes(scratch);
    scratch.Player.X = x;
    SaveReport report;
    EXPECT_FALSE(ReadSaveBytes(W(), bytes.data(), static_cast<uint32_t>(bytes.size()), &report));
    EXPECT_EQ(report.Reason, SaveRefusal::BadValue);
    EXPECT_EQ(W().Player.X, x);
  }
}

TEST_F(SavedGameTest, ASaveGoesBackOnlyOntoTheLevelFileItWasMadeOn) {
  test::LevelFileBuilder level;
  ASSERT_TRUE(level.WriteTo("assets/map.dat"));
  ASSERT_TRUE(LoadFirstLevel(W()));
  ASSERT_TRUE(SaveGame(W(), kQuickSavePath, nullptr));
  level.Grid[5 * kGridSize + 5] = 2;
  ASSERT_TRUE(level.WriteTo("assets/map.dat"));
  W().Player.Health = 3;
  SaveReport report;
  EXPECT_FALSE(LoadGame(W(), kQuickSavePath, &report));
  EXPECT_EQ(report.Reason, SaveRefusal::LevelChanged);
  EXPECT_EQ(W().Player.Health, 3);
  NoteSaveOutcome(W(), false, false, report);
  const std::string changedNote = W().Saved.Text;
  std::remove("assets/map.dat");
  EXPECT_FALSE(LoadGame(W(), kQuickSavePath, &report));
  EXPECT_EQ(report.Reason, SaveRefusal::LevelMissing);
  // The note says the level is not the save's, not that the save is damaged: the save file is whole.
  NoteSaveOutcome(W(), false, false, report);
  EXPECT_EQ(W().Saved.Text, changedNote);
  EXPECT_FALSE(LoadGame(W(), "none.sav", &report));
  EXPECT_EQ(report.Reason, SaveRefusal::CannotOpen);
}

// A save that cannot be written (here a folder where the file goes) is refused with the file's name in front of
// the writer's reason, for the line on standard error; the folder is left as it was.
TEST_F(SavedGameTest, ASaveThatCannotBeWrittenOrLoadedNamesItsFile) {
  BuildDefaultLevel(W());
  ASSERT_TRUE(std::filesystem::create_directory(SaveSlotPath(2)));
  SaveReport report;
  EXPECT_FALSE(SaveGame(W(), SaveSlotPath(2), &report));
  EXPECT_EQ(report.Reason, SaveRefusal::CannotWrite);
  EXPECT_EQ(std::string(report.Detail).rfind("save2.sav: ", 0), 0u) << report.Detail;
  EXPECT_GT(std::strlen(report.Detail), std::strlen("save2.sav: ")) << "the writer's reason is missing";
  EXPECT_TRUE(std::filesystem::is_directory(SaveSlotPath(2)));
  // So is a slot that cannot be loaded, whatever the reason.
  ASSERT_TRUE(test::WriteBytes(SaveSlotPath(3), {'T', 'S', 'A', 'V', 1, 0}));
  for (int32_t slot : {3, 4}) {
    EXPECT_FALSE(LoadGame(W(), SaveSlotPath(slot), &report));
    EXPECT_EQ(std::string(report.Detail).rfind(std::string(SaveSlotPath(slot)) + ": ", 0), 0u) << report.Detail;
  }
}

}  // namespace
}  // namespace tavik
