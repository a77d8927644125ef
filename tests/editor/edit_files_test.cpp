// Files: the version a level is saved as, saves that never lose the old file, text form, recovery, recent files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

TEST_F(EditFilesTest, ASaveGoesThroughTheOneWriterAndReplacesOnlyAFile) {
  // A name of 250 bytes is a valid file; the temporary beside it keeps within the name limit.
  const std::string longName = Path((std::string(246, 'a') + ".dat").c_str());
  ASSERT_EQ(mkfifo(Path("pipe.dat").c_str(), 0600), 0);
  std::string plain;
  {
    std::string error, note;
    ASSERT_TRUE(SaveLevelFile(Path("private.dat"), NewLevel(), 0, error, note)) << error;
    ASSERT_EQ(chmod(Path("private.dat").c_str(), 0600), 0);
    ASSERT_TRUE(ReadWholeFile(Path("private.dat"), plain));
  }
  LevelModel changed = NewLevel();
  changed.Grid[100] = 2;
  const struct {
    std::string Path;
    bool Saves;
    const char* Reason;
  } cases[] = {
      {longName, true, ""},
      {Path("private.dat"), true, ""},
      {Path("pipe.dat"), false, "is a named pipe, not a file"},
      {"/dev/null", false, "is a system name"},
      {"/dev/full", false, "is a system name"},
      {Path("no/such/folder.dat"), false, "cannot be made in its folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    std::string error, note;
    EXPECT_EQ(SaveLevelFile(c.Path, changed, 0, error, note), c.Saves) << error;
    EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_fifo(Path("pipe.dat")));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(fs::status(Path("private.dat")).permissions() & fs::perms::all, fs::perms(0600))
      << "a saved level keeps the mode of the file it replaced";
  std::string saved;
  ASSERT_TRUE(ReadWholeFile(longName, saved));
  EXPECT_EQ(static_cast<uint8_t>(saved[38 + 100]), 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{std::string(246, 'a') + ".dat", "pipe.dat", "private.dat"}));
}

TEST_F(EditFilesTest, LeftoversOfKilledSavesAreRemovedAndARunningSaveIsKept) {
  const std::string level = Path("a.dat");
  std::string error, note;
  ASSERT_TRUE(SaveLevelFile(level, NewLevel(), 0, error, note));
  // A process that has ended: a child that is already reaped.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  const std::string dead = ".a.dat." + std::to_string(child) + "-1f2e.tmp";
  const std::string running = ".a.dat." + std::to_string(getpid()) + "-1f2e.tmp";
  for (const std::string& name : {std::string("a.dat.saving-Ab12Cd"), dead, running, std::string("b.dat.saving-Ab12Cd"),
                                  std::string("a.dat.saving-notmine.txt")}) {
    std::ofstream(Path(name.c_str())) << "part of a save";
  }
  RemoveLeftoverSaves(level);
  EXPECT_EQ(Names(), (std::vector<std::string>{running, "a.dat", "a.dat.saving-notmine.txt", "b.dat.saving-Ab12Cd"}));
}

TEST_F(EditFilesTest, OpenSaysWhyALevelIsRefused) {
  std::ofstream(Path("short.dat")) << "TAVK";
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
  // A file larger than any level is refused unread, in words a level maker reads.
  std::ofstream(Path("huge.dat")) << std::string(64 * 1024 + 1, 'x');
  std::ofstream(Path("huge.txt")) << std::string(1024 * 1024 + 1, '#');
  EXPECT_FALSE(OpenLevelFile(Path("huge.dat"), m, version, error));
  EXPECT_EQ(error, Path("huge.dat") + ": is larger than 64 KiB, the most a level file may hold");
  EXPECT_FALSE(OpenLevelFile(Path("huge.txt"), m, version, error));
  EXPECT_EQ(error, Path("huge.txt") + ": is larger than 1 MiB, the most a level text may hold");
}

// Test-play hands the game its copy of the level by name, on the game's one line of words: a name the game would
// read as another (cut at a quote, a backslash's folder, dropped as too long) or as a switch would play another
// level, or this one with weapons or English turned.
TEST(EditTestPlayTest, TheCopyHasTheLevelsNameWhereTheGameReadsItAsItIs) {
  const struct {
    std::string Level, Copy;
  } cases[] = {
      {"/work/levels/hall.dat", "hall.dat"},
      {"", "untitled.dat"},
      {"my level 2.txt", "my level 2.dat"},
      {"/l/\xd0\xba\xd0\xbe\xd0\xbc\xd0\xbd\xd0\xb0\xd1\x82\xd0\xb0.dat",
       "\xd0\xba\xd0\xbe\xd0\xbc\xd0\xbd\xd0\xb0\xd1\x82\xd0\xb0.dat"},
      {"/l/a\"b.dat", "level.dat"},
      {"/l/a\\b.dat", "level.dat"},
      {"/l/line\nbreak.dat", "level.dat"},
      {"/l/tab\there.dat", "level.dat"},
      {"/l/English.dat", "level.dat"},
      {"/l/the-ACTION-room.dat", "level.dat"},
      {"/l/noweapons.txt", "level.dat"},
      {"/l/" + std::string(200, 'a') + ".dat", "level.dat"},
  };
  for (const auto& c : cases) EXPECT_EQ(TestPlayName(c.Level), c.Copy) << c.Level;
}

// Another editor in the registry, as a test can make one: its lock file, held while it "runs".
class OtherEditor {
 public:
  OtherEditor(const std::string& cache, const std::string& id, const std::string& level)
      : path(cache + "/tavik-edit/editors/" + id + ".lock") {
    fs::create_directories(fs::path(path).parent_path());
    fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd >= 0) {
      flock(fd, LOCK_EX);
      if (write(fd, level.data(), level.size()) < 0) End();
    }
  }
  ~OtherEditor() { End(); }
  void End() {
    if (fd >= 0) close(fd);
    fd = -1;
  }

 private:
  std::string path;
  int fd = -1;
};

void WriteRecoveryOf(const std::string& path, const std::string& owner, uint8_t kind) {
  LevelModel work = NewLevel();
  work.Grid[100] = kind;
  std::ofstream(path) << "# tavik-edit autosave of editor " << owner << "\n" << leveltext::DumpLevelText(work);
}

TEST_F(EditFilesTest, RecoveryOffersExactlyTheWorkOfEndedEditorsAndNeverWritesOverAnother) {
  const std::string cache = Path("cache");
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  ASSERT_TRUE(JoinEditorRegistry());
  const std::string level = Path("a.dat");
  std::string error, note;
  ASSERT_TRUE(SaveLevelFile(level, NewLevel(), 0, error, note));

  // This editor's own autosave sits beside the level, and is never offered while the editor runs.
  const std::string own = RecoveryPathFor(level);
  EXPECT_EQ(own, level + ".recovery");
  LevelModel work = NewLevel();
  work.Grid[100] = 10;  // work in progress the engine would refuse
  ASSERT_TRUE(WriteRecovery(own, work, error)) << error;
  EXPECT_EQ(RecoveryPathFor(level), own) << "the name stays this editor's";
  EXPECT_TRUE(OrphanedRecoveries(level).empty());
  LevelModel recovered;
  ASSERT_TRUE(ReadRecovery(own, recovered, error)) << error;
  EXPECT_EQ(recovered.Grid[100], 10);
  // A recovery file opens by hand as the text form it is.
  int32_t version = 0;
  ASSERT_TRUE(OpenLevelFile(own, recovered, version, error)) << error;
  EXPECT_EQ(recovered.Grid[100], 10);
  RemoveRecovery(own);

  // Another editor's autosave of the same level: this editor writes beside it, not over it, and offers it only
  // once that editor has ended.
  {
    OtherEditor other(cache, "999-abc", level);
    WriteRecoveryOf(level + ".recovery", "999-abc", 2);
    EXPECT_EQ(RecoveryPathFor(level), level + "." + EditorId() + ".recovery");
    EXPECT_TRUE(OrphanedRecoveries(level).empty()) << "the work of a running editor was offered";
    EXPECT_EQ(OtherEditorsWith(level), std::vector<uint32_t>{999});
    EXPECT_TRUE(OtherEditorsWith(Path("b.dat")).empty());
    other.End();
    EXPECT_EQ(OrphanedRecoveries(level), std::vector<std::string>{level + ".recovery"});
    EXPECT_TRUE(OtherEditorsWith(level).empty()) << "an ended editor still counted";
  }
  EXPECT_EQ(RecoveryPathFor(level), level + "." + EditorId() + ".recovery") << "an offer not yet taken is kept";

  // Untitled levels: one file per editor in the cache, each offered when its own editor has ended.
  const std::string untitled = RecoveryPathFor("");
  EXPECT_NE(untitled.find(EditorId()), std::string::npos);
  ASSERT_TRUE(WriteRecovery(untitled, work, error)) << error;
  WriteRecoveryOf(cache + "/tavik-edit/untitled-777-def.recovery", "777-def", 3);
  EXPECT_EQ(OrphanedRecoveries(""), std::vector<std::string>{cache + "/tavik-edit/untitled-777-def.recovery"});
  EXPECT_TRUE(OrphanedRecoveries(Path("b.dat")).empty()) << "another level's work was offered";
  RemoveRecovery(untitled);

  // A level of a long name (a file name holds 255 bytes; LEVEL.recovery would not fit) is autosaved and offered
  // all the same.
  const std::string longLevel = Path((std::string(246, 'l') + ".dat").c_str());
  ASSERT_TRUE(SaveLevelFile(longLevel, NewLevel(), 0, error, note)) << error;
  const std::string longOwn = RecoveryPathFor(longLevel);
  ASSERT_TRUE(WriteRecovery(longOwn, work, error)) << error;
  EXPECT_TRUE(OrphanedRecoveries(longLevel).empty());
  WriteRecoveryOf(longOwn, "999-abc", 2);
  EXPECT_EQ(OrphanedRecoveries(longLevel), std::vector<std::string>{longOwn});
  unsetenv("XDG_CACHE_HOME");
}

TEST_F(EditFilesTest, AChangeOnDiskShowsInTheFilesStamp) {
  const std::string level = Path("a.dat");
  std::string error, note;
  ASSERT_TRUE(SaveLevelFile(level, NewLevel(), 0, error, note));
  const FileStamp opened = StampOf(level);
  EXPECT_TRUE(opened.Exists);
  EXPECT_TRUE(SameStamp(opened, StampOf(level)));
  // Another editor's save: same size, a new file renamed over it; then with the old time put back.
  LevelModel other = NewLevel();
  other.Grid[100] = 2;
  ASSERT_TRUE(SaveLevelFile(level, other, 0, error, note));
  EXPECT_FALSE(SameStamp(opened, StampOf(level)));
  const struct timespec times[2] = {{0, UTIME_OMIT}, {opened.ModifiedNs / 1000000000, opened.ModifiedNs % 1000000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, level.c_str(), times, 0), 0);
  EXPECT_FALSE(SameStamp(opened, StampOf(level))) << "a file renamed over it is another file";
  fs::remove(level);
  EXPECT_FALSE(SameStamp(opened, StampOf(level)));
}

TEST(AutosaveClock, AFailureWaitsLongerEachTimeAndASuccessStartsAfresh) {
  AutosaveClock c;
  EXPECT_TRUE(AutosaveMayTry(c, 5000));
  uint32_t now = 10000;
  uint32_t waited = 0;
  for (int32_t failure = 1; failure <= 8; ++failure) {
    AutosaveFailed(c, now);
    EXPECT_FALSE(AutosaveMayTry(c, now + 1)) << "tried again at once after failure " << failure;
    EXPECT_GT(c.Delay, waited);
    EXPECT_LE(c.Delay, kAutosaveLongestRetryMs);
    if (failure > 1) {
      EXPECT_TRUE(c.Delay == waited * 2 || c.Delay == kAutosaveLongestRetryMs);
    }
    waited = c.Delay;
    now += c.Delay;
    EXPECT_TRUE(AutosaveMayTry(c, now));
    if (c.Delay == kAutosaveLongestRetryMs) break;
  }
  EXPECT_EQ(c.Delay, kAutosaveLongestRetryMs);
  AutosaveSucceeded(c);
  EXPECT_TRUE(AutosaveMayTry(c, now));
  AutosaveFailed(c, now);
  EXPECT_EQ(c.Delay, kAutosaveDelayMs);
}

TEST_F(EditFilesTest, RecentFilesHoldAbsoluteNamesThatOpenFromAnyFolder) {
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  std::string error, note;
  ASSERT_TRUE(SaveLevelFile(Path("a.dat"), NewLevel(), 0, error, note));
  fs::create_directory(Path("sub"));
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  AddRecentFile("sub/../a.dat");
  fs::current_path(Path("sub"));
  std::vector<std::string> recent = LoadRecentFiles();
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_EQ(recent[0], Path("a.dat"));
  LevelModel m;
  int32_t version = 0;
  EXPECT_TRUE(OpenLevelFile(recent[0], m, version, error)) << error;
  fs::current_path(before);
  unsetenv("XDG_CONFIG_HOME");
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

// A name may hold a line break; the list, a name a line, must not read it back as names of other files.
TEST_F(EditFilesTest, ANameWithALineBreakIsNotListedAsOtherNames) {
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  AddRecentFile(Path("a.dat"));
  AddRecentFile(Path("b\n/etc/other.dat"));
  AddRecentFile(Path("c\r.dat"));
  EXPECT_EQ(LoadRecentFiles(), std::vector<std::string>{Path("a.dat")});
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace tavik::edit
