// Files: the version a level is saved as, saves that never lose the old file, text form, recovery, recent files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "edit/model/edit_model.h"

namespace tavik::edit {
namespace {

namespace fs = std::filesystem;

// Every test works in a fresh folder under /tmp that is removed afterwards, so it can check the
// exact set of files a save leaves behind. Levels go through the save and open calls as real files
// and are compared as bytes or in serialised form. Error texts are matched by a telling fragment,
// not in full.
class EditFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so the pattern must be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/tavik-edit-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string Path(const char* name) const { return (fs::path(folder) / name).string(); }
  // A directory iterator gives names in no fixed order; sorting makes the list comparable with a
  // literal one.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string folder;
};

TEST_F(EditFilesTest, TheSaveVersionIsTheOpenedOneWhileItHoldsTheLevel) {
  LevelModel plain = NewLevel();
  LevelModel withExit = plain;
  AddExit(withExit, 3, 3, "next.dat");
  LevelModel lit = plain;
  AddLight(lit, 100, 100);
  // The saved version is the larger of the opened one and the smallest that can hold the level,
  // with 0 for a level never opened. An exit needs version 2, so opened as 1 gives 2; a light
  // needs version 5, so opened as 4 gives 5. A plain level needs only 1, but one opened as 5 stays
  // 5.
  const struct {
    const char* Name;
    const LevelModel* Level;
    int32_t Opened, Saved;
  } cases[] = {
      {"new plain level: the smallest", &plain, 0, 1}, {"opened as 3, still fits", &plain, 3, 3},
      {"opened as 1, an exit added", &withExit, 1, 2}, {"opened as 4, a light added", &lit, 4, 5},
      {"opened as 5, plain now", &plain, 5, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(SaveVersion(*c.Level, c.Opened), c.Saved) << c.Name;
}

TEST_F(EditFilesTest, SavedDatOpensAgainAsTheSameLevelInTheSameVersion) {
  LevelModel m = NewLevel();
  AddObject(m, 200, 300, 13);
  AddExit(m, 5, 5, "next.dat");
  std::string error, note;
  // The exit needs only version 2, so the opened version 3 is kept and there is nothing to note.
  ASSERT_TRUE(SaveLevelFile(Path("a.dat"), m, 3, error, note)) << error;
  EXPECT_TRUE(note.empty());
  LevelModel opened;
  int32_t version = 0;
  ASSERT_TRUE(OpenLevelFile(Path("a.dat"), opened, version, error)) << error;
  EXPECT_EQ(version, 3);
  LevelModel expected = m;
  // The expected copy is given the version of the file, so that the comparison does not depend on
  // the version the model in memory carries.
  expected.Version = 3;
  EXPECT_EQ(leveltext::Serialise(opened), leveltext::Serialise(expected));
  EXPECT_EQ(Names(), std::vector<std::string>{"a.dat"}) << "no temporary file is left behind";
}

TEST_F(EditFilesTest, ARefusedLevelIsNotSavedAsDatAndTheOldFileStays) {
  LevelModel good = NewLevel();
  std::string error, note;
  ASSERT_TRUE(SaveLevelFile(Path("a.dat"), good, 0, error, note));
  std::string before;
  ASSERT_TRUE(ReadWholeFile(Path("a.dat"), before));
  LevelModel bad = good;
  // Index 100 is column 4 of row 3 in the grid of 32 by 32, and no exit is added for that cell.
  bad.Grid[100] = 10;  // a portal without an exit
  EXPECT_FALSE(SaveLevelFile(Path("a.dat"), bad, 0, error, note));
  EXPECT_NE(error.find("portal"), std::string::npos) << error;
  std::string after;
  ASSERT_TRUE(ReadWholeFile(Path("a.dat"), after));
  EXPECT_EQ(after, before);
  // The text form takes work in progress, and says so.
  ASSERT_TRUE(SaveLevelFile(Path("a.txt"), bad, 0, error, note)) << error;
  EXPECT_NE(note.find("work in progress"), std::string::npos) << note;
  LevelModel reopened;
  int32_t version = 0;
  ASSERT_TRUE(OpenLevelFile(Path("a.txt"), reopened, version, error)) << error;
  EXPECT_EQ(reopened.Grid[100], 10);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.dat", "a.txt"}));
}

TEST_F(EditFilesTest, ASaveThatCannotWriteItsNewFileSaysWhyAndKeepsTheOldOne) {
  // A name of 250 characters is a valid file, but the new file beside it would need 264, past what any folder
  // takes: the save fails before the old file is touched, for root too.
  const std::string level = Path((std::string(246, 'a') + ".dat").c_str());
  std::string before;
  {
    // The level is saved under a short name and then renamed, because a save straight to the long
    // name would fail in the way this test wants to see later.
    std::string error, note;
    ASSERT_TRUE(SaveLevelFile(Path("plain.dat"), NewLevel(), 0, error, note));
    ASSERT_TRUE(ReadWholeFile(Path("plain.dat"), before));
    fs::rename(Path("plain.dat"), level);
  }
  LevelModel changed = NewLevel();
  changed.Grid[100] = 2;
  std::string error, note;
  EXPECT_FALSE(SaveLevelFile(level, changed, 0, error, note));
  EXPECT_NE(error.find("cannot write beside it"), std::string::npos) << error;
  std::string after;
  ASSERT_TRUE(ReadWholeFile(level, after));
  EXPECT_EQ(after, before);
  // The count shows that the failed save left no partial file beside the old one.
  EXPECT_EQ(Names().size(), 1u);
}

TEST_F(EditFilesTest, OpenSaysWhyALevelIsRefused) {
  // The four bytes are the right magic with nothing after them, so this file is refused for what
  // it lacks and not for how it starts.
  std::ofstream(Path("short.dat")) << "TAVK";
  // The bad version stands on the second line, and the error must point there as name, line number
  // and colon.
  std::ofstream(Path("bad.txt")) << "[level]\nversion 9\n";
  LevelModel m;
  int32_t version = 0;
  std::string error;
  EXPECT_FALSE(OpenLevelFile(Path("short.dat"), m, version, error));
  EXPECT_NE(error.find("rejected"), std::string::npos) << error;
  EXPECT_FALSE(OpenLevelFile(Path("bad.txt"), m, version, error));
  EXPECT_NE(error.find("bad.txt:2:"), std::string::npos) << error;
  EXPECT_FALSE(OpenLevelFile(Path("missing.dat"), m, version, error));
  // A pipe is refused at once instead of waited on.
  ASSERT_EQ(mkfifo(Path("pipe.dat").c_str(), 0600), 0);
  EXPECT_FALSE(OpenLevelFile(Path("pipe.dat"), m, version, error));
  EXPECT_NE(error.find("pipe.dat"), std::string::npos) << error;
}

TEST_F(EditFilesTest, RecoveryLivesBesideTheLevelAndIsOfferedWhenNewer) {
  const std::string level = Path("a.dat");
  std::string error, note;
  ASSERT_TRUE(SaveLevelFile(level, NewLevel(), 0, error, note));
  // With no recovery file there is nothing to offer, and the question must answer false instead of
  // failing.
  EXPECT_FALSE(RecoveryIsNewer(level));
  LevelModel work = NewLevel();
  work.Grid[100] = 10;  // work in progress the engine would refuse
  ASSERT_TRUE(WriteRecovery(level, work, error)) << error;
  EXPECT_EQ(RecoveryPath(level), level + ".recovery");
  EXPECT_TRUE(RecoveryIsNewer(level));
  LevelModel recovered;
  ASSERT_TRUE(ReadRecovery(level, recovered, error)) << error;
  EXPECT_EQ(recovered.Grid[100], 10);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(level, bytes));
  // The grid takes 1024 of the bytes, one per cell. The size is that of the plain level, so the
  // recovery was written to its own file.
  EXPECT_EQ(bytes.size(), 38u + 1024u) << "the level itself is untouched";
  // A save after the recovery makes the level the newer one.
  struct timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  // Moving the recovery's modification time back 100 seconds makes the level the newer file
  // without a wait or a second save.
  times[1].tv_sec = time(nullptr) - 100;
  times[1].tv_nsec = 0;
  utimensat(AT_FDCWD, RecoveryPath(level).c_str(), times, 0);
  EXPECT_FALSE(RecoveryIsNewer(level));
  RemoveRecovery(level);
  EXPECT_FALSE(fs::exists(RecoveryPath(level)));
}

TEST_F(EditFilesTest, RecentFilesNewestFirstWithoutRepeats) {
  // The list of recent files is kept under the configuration folder, so pointing that at the
  // temporary folder starts the test with an empty list and leaves the user's own list alone.
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  AddRecentFile(Path("a.dat"));
  AddRecentFile(Path("b.dat"));
  // Adding a.dat again moves it to the front instead of listing it twice, so two entries remain.
  AddRecentFile(Path("a.dat"));
  std::vector<std::string> recent = LoadRecentFiles();
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0], Path("a.dat"));
  EXPECT_EQ(recent[1], Path("b.dat"));
  // Twenty new names push the list past its bound, and ten of them are kept.
  for (int32_t i = 0; i < 20; ++i) AddRecentFile(Path(("n" + std::to_string(i) + ".dat").c_str()));
  EXPECT_EQ(LoadRecentFiles().size(), 10u);
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace tavik::edit
