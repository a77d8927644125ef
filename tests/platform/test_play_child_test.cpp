// The editor's test-play child on POSIX (platform/preview_editor.h): a private temporary folder, a child in a folder
// of its own with its standard error in a file, and a child asked to end that ends in its own way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "level_file_builder.h"
#include "platform/preview_editor.h"

namespace tavik {
namespace {

namespace fs = std::filesystem;

// Runs the shell script to its end; its exit code, or -100 when it did not start or end within ten seconds.
int32_t RunToTheEnd(int32_t child) {
  if (child == 0) return -100;
  int32_t code = -100;
  for (int i = 0; i < 10000 && !ChildHasEnded(child, false, code); ++i) SleepMicroseconds(1000);
  if (code == -100) KillChild(child);
  return code;
}

TEST(TestPlayChild, RunsInItsFolderWithItsErrorsInAFileOfItsOwn) {
  test::ScopedTempDir dir;
  const std::string here = fs::current_path().string();
  fs::create_directory("game");
  test::WriteText("play.sh", "pwd > where.txt\necho 'rejected: a complaint' >&2\nexit 7\n");
  test::WriteText("errors.txt", "what an earlier run said, which is longer");
  const int32_t child =
      StartChildProcessIn("/bin/sh", (here + "/play.sh").c_str(), (here + "/game").c_str(), "errors.txt");
  EXPECT_EQ(RunToTheEnd(child), 7);
  EXPECT_EQ(test::ReadText("game/where.txt"), here + "/game\n");
  EXPECT_EQ(test::ReadText("errors.txt"), "rejected: a complaint\n")
      << "relative to the caller's folder, emptied first";
  test::WriteText("quiet.sh", "exit 0\n");
  fs::remove("errors.txt");
  EXPECT_EQ(RunToTheEnd(StartChildProcessIn("/bin/sh", "quiet.sh", here.c_str(), "errors.txt")), 0);
  EXPECT_EQ(fs::status("errors.txt").permissions() & fs::perms::all, fs::perms(0600)) << "made for this user only";

  EXPECT_EQ(StartChildProcessIn("/bin/sh", "play.sh", (here + "/missing").c_str(), "errors.txt"), 0);
  EXPECT_EQ(StartChildProcessIn((here + "/missing.sh").c_str(), "x", here.c_str(), "errors.txt"), 0);
}

TEST(TestPlayChild, AChildAskedToEndEndsInItsOwnWay) {
  test::ScopedTempDir dir;
  test::WriteText("play.sh", "trap 'echo asked >&2; exit 3' TERM\necho started >&2\nwhile :; do sleep 0.02; done\n");
  const int32_t child = StartChildProcessIn("/bin/sh", "play.sh", ".", "errors.txt");
  ASSERT_NE(child, 0);
  for (int i = 0; i < 10000 && test::ReadText("errors.txt").empty(); ++i) SleepMicroseconds(1000);
  StopChild(child);
  EXPECT_EQ(test::ReadText("errors.txt"), "started\nasked\n") << "told to end, not killed, and waited for";
}

TEST(TestPlayChild, TemporaryFoldersAreNewAndPrivate) {
  const std::string first = MakeTemporaryFolder("tavik-test-play-");
  const std::string second = MakeTemporaryFolder("tavik-test-play-");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(fs::path(first).parent_path(), fs::path("/tmp"));
  EXPECT_EQ(fs::path(first).filename().string().rfind("tavik-test-play-", 0), 0u) << first;
  EXPECT_TRUE(fs::is_directory(first));
  EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms(0700));
  fs::remove(first);
  fs::remove(second);
  EXPECT_TRUE(MakeTemporaryFolder("no/such/folder/").empty());
}

}  // namespace
}  // namespace tavik
