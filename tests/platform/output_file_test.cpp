// The POSIX whole-file writer and the F12 screenshot on it: what it replaces, what it refuses, what a failed write
// leaves, and that nothing waits on a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "level_file_builder.h"
#include "platform/platform.h"
#include "render/screenshot.h"
#include "small_disk.h"
#include "world_fixture.h"

namespace tavik {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::string& folder = ".") {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool WriteWhole(const char* path, const std::string& text, uint32_t flags, OutputFile& out) {
  return BeginOutputFile(out, path, flags) && WriteOutputBytes(out, text.data(), static_cast<uint32_t>(text.size())) &&
         FinishOutputFile(out);
}

TEST(OutputFile, ReplacesAFileOrAMissingNameWholeAndLeavesNoOtherFile) {
  test::ScopedTempDir dir;
  test::WriteText("old.dat", "old contents, longer than the new");
  ASSERT_EQ(chmod("old.dat", 0640), 0);
  test::WriteText("old.dat.tmp", "somebody's own file, of the name a fixed temporary name would take");
  OutputFile out;
  ASSERT_TRUE(BeginOutputFile(out, "old.dat", kOutputDurable)) << out.Reason;
  ASSERT_TRUE(WriteOutputBytes(out, "new", 3));
  EXPECT_EQ(test::ReadText("old.dat"), "old contents, longer than the new")
      << "the output is untouched until it is whole";
  EXPECT_EQ(test::ReadText(out.ScratchPath), "new")
      << "the temporary file can be judged by name before it is put in place";
  ASSERT_TRUE(FinishOutputFile(out)) << out.Reason;
  EXPECT_EQ(test::ReadText("old.dat"), "new");
  EXPECT_EQ(fs::status("old.dat").permissions() & fs::perms::all, fs::perms(0640)) << "a replaced file keeps its mode";
  EXPECT_EQ(test::ReadText("old.dat.tmp"), "somebody's own file, of the name a fixed temporary name would take");

  fs::create_directory("assets");
  ASSERT_TRUE(WriteWhole("assets\\new.dat", "made", 0, out)) << out.Reason;  // the engine's separators
  EXPECT_EQ(test::ReadText("assets/new.dat"), "made");
  EXPECT_EQ(Names(), (std::vector<std::string>{"assets", "old.dat", "old.dat.tmp"}));
  EXPECT_EQ(Names("assets"), std::vector<std::string>{"new.dat"});
}

TEST(OutputFile, ALinkIsReplacedItselfAndItsTargetKept) {
  test::ScopedTempDir dir;
  test::WriteText("precious.txt", "keep me");
  fs::create_symlink("precious.txt", "out.bmp");
  fs::create_symlink("missing-target.txt", "dangling.bmp");
  fs::create_directory("folder");
  fs::create_directory_symlink("folder", "folder-link.bmp");
  OutputFile out;
  for (const char* name : {"out.bmp", "dangling.bmp", "folder-link.bmp"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(WriteWhole(name, "picture", 0, out)) << out.Reason;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
    EXPECT_EQ(test::ReadText(name), "picture");
  }
  EXPECT_EQ(test::ReadText("precious.txt"), "keep me");
  EXPECT_FALSE(fs::exists("missing-target.txt"));
  EXPECT_TRUE(fs::is_empty("folder"));
}

TEST(OutputFile, WhatIsNoFileIsRefusedOrWrittenStraightAndNeverReplaced) {
  test::ScopedTempDir dir;
  ASSERT_EQ(mkfifo("pipe.bmp", 0600), 0);
  fs::create_directory("folder.bmp");
  // A device node of its own where the test may make one (as root), else the system's.
  const bool ownDevices =
      mknod("null.bmp", S_IFCHR | 0666, makedev(1, 3)) == 0 && mknod("full.bmp", S_IFCHR | 0666, makedev(1, 7)) == 0;
  const std::string null = ownDevices ? "null.bmp" : "/dev/null";
  const std::string full = ownDevices ? "full.bmp" : "/dev/full";
  struct Case {
    std::string path;
    uint32_t flags;
    bool begins, finishes;
    std::string reason;
  } cases[] = {
      {"pipe.bmp", 0, false, false, "is a named pipe, not a file"},
      // Without a reader the open fails at once instead of waiting for one.
      {"pipe.bmp", kOutputStreams, false, false, "is a named pipe that nobody reads"},
      {"folder.bmp", kOutputStreams, false, false, "is a folder"},
      {"folder.bmp/", 0, false, false, "is a folder"},
      {null, 0, false, false, ownDevices ? "is a device, not a file" : "is a system name, not a file of the game's"},
      {null, kOutputStreams, true, true, ""},
      {full, kOutputStreams, true, false, "cannot be written: No space left on device"},
      {"/dev/new-name", kOutputStreams, false, false, "is not there, and nothing is made under /dev or /proc"},
      {"no/such/folder/x.bmp", 0, false, false, "cannot be made in its folder: No such file or directory"},
      {"", 0, false, false, "is no file name the system takes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " with flags " + std::to_string(c.flags));
    OutputFile out;
    ASSERT_EQ(BeginOutputFile(out, c.path.c_str(), c.flags), c.begins) << out.Reason;
    if (c.begins) {
      EXPECT_TRUE(out.Straight);
      WriteOutputBytes(out, "bytes", 5);
      EXPECT_EQ(FinishOutputFile(out), c.finishes);
    }
    EXPECT_EQ(std::string(out.Reason), c.reason);
  }
  EXPECT_TRUE(fs::is_fifo("pipe.bmp"));
  EXPECT_TRUE(fs::is_empty("folder.bmp"));
  if (ownDevices) {
    EXPECT_TRUE(fs::is_character_file("null.bmp"));
    EXPECT_TRUE(fs::is_character_file("full.bmp"));
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_FALSE(fs::exists("no"));
}

TEST(OutputFile, APipeWithAReaderGetsTheBytes) {
  test::ScopedTempDir dir;
  ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);
  const int reader = open("pipe.txt", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  OutputFile out;
  ASSERT_TRUE(WriteWhole("pipe.txt", "through the pipe", kOutputStreams, out)) << out.Reason;
  char got[32] = {};
  EXPECT_EQ(read(reader, got, sizeof(got)), 16);
  EXPECT_STREQ(got, "through the pipe");
  close(reader);
  // A reader that has gone is a failed write, not a signal that ends the program.
  const int gone = open("pipe.txt", O_RDONLY | O_NONBLOCK);
  ASSERT_TRUE(BeginOutputFile(out, "pipe.txt", kOutputStreams));
  close(gone);
  EXPECT_FALSE(WriteOutputBytes(out, "lost", 4));
  EXPECT_FALSE(FinishOutputFile(out));
  EXPECT_EQ(std::string(out.Reason), "cannot be written: Broken pipe");
}

TEST(OutputFile, AFullDiskKeepsTheOldFileAndLeavesNothingBehind) {
  test::ScopedTempDir dir;
  test::SmallDisk disk("disk");
  const std::string good = std::string(2000, 'g');
  test::WriteText(disk.Path() + "/kept.dat", good);
  disk.Fill();
  test::SmallDisk::Limit limit;
  disk.LimitThisProcess(limit);
  for (const uint32_t flags : {0u, static_cast<uint32_t>(kOutputDurable)}) {
    for (const std::string name : {"kept.dat", "new.dat"}) {
      SCOPED_TRACE(name + (flags != 0 ? " flushed" : ""));
      OutputFile out;
      const std::string path = disk.Path() + "/" + name;
      // The temporary file itself may still be made on the full disk: the bytes are what cannot be.
      if (BeginOutputFile(out, path.c_str(), flags)) {
        const std::string bytes(100000, 'n');
        WriteOutputBytes(out, bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_FALSE(FinishOutputFile(out));
      }
      EXPECT_NE(std::string(out.Reason).find(disk.Mounted() ? "No space left on device" : "File too large"),
                std::string::npos)
          << out.Reason;
      EXPECT_EQ(disk.Names(), std::vector<std::string>{"kept.dat"});
    }
  }
  EXPECT_EQ(test::ReadText(disk.Path() + "/kept.dat"), good);
}

TEST(OutputFile, AnAbandonedFileLeavesTheOutputAsItWas) {
  test::ScopedTempDir dir;
  test::WriteText("level.dat", "good");
  OutputFile out;
  ASSERT_TRUE(BeginOutputFile(out, "level.dat", 0));
  ASSERT_TRUE(WriteOutputBytes(out, "refused by the loader", 21));
  AbandonOutputFile(out);
  EXPECT_EQ(test::ReadText("level.dat"), "good");
  EXPECT_EQ(Names(), std::vector<std::string>{"level.dat"});
}

TEST(OutputFile, NamesOfOneFileAreKnownThroughLinks) {
  test::ScopedTempDir dir;
  test::WriteText("a.txt", "a");
  test::WriteText("b.txt", "a");
  ASSERT_EQ(link("a.txt", "hard.txt"), 0);
  fs::create_symlink("a.txt", "soft.txt");
  fs::create_directory("sub");
  EXPECT_TRUE(NamesSameFile("a.txt", "a.txt"));
  EXPECT_TRUE(NamesSameFile("a.txt", "sub\\..\\a.txt"));
  EXPECT_TRUE(NamesSameFile("a.txt", "hard.txt"));
  EXPECT_TRUE(NamesSameFile("soft.txt", "a.txt"));
  EXPECT_FALSE(NamesSameFile("a.txt", "b.txt")) << "equal contents are not the same file";
  EXPECT_FALSE(NamesSameFile("a.txt", "missing.txt"));
  EXPECT_FALSE(NamesSameFile("", "a.txt"));
}

// F12 on the same writer: the game's screenshot.bmp, whatever the player's folder holds under that name.
class HostileScreenshot : public test::WorldTest {
 protected:
  test::ScopedTempDir dir;
};

TEST_F(HostileScreenshot, ALinkNamedScreenshotIsReplacedAndItsTargetKept) {
  test::WriteText("precious.txt", "the player's own file");
  fs::create_symlink("precious.txt", "screenshot.bmp");
  W().Frame.Pixels[0] = 0x010203;
  SaveScreenshot(W().Frame);
  EXPECT_EQ(test::ReadText("precious.txt"), "the player's own file");
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status("screenshot.bmp")));
  const std::string shot = test::ReadText("screenshot.bmp");
  ASSERT_EQ(shot.size(), static_cast<size_t>(kScreenshotFileSize));
  EXPECT_EQ(shot[54], 0x03);
}

TEST_F(HostileScreenshot, APipeNamedScreenshotIsSkippedWithoutWaiting) {
  ASSERT_EQ(mkfifo("screenshot.bmp", 0600), 0);
  for (const bool withReader : {false, true}) {
    SCOPED_TRACE(withReader ? "a reader on the pipe" : "no reader");
    const int reader = withReader ? open("screenshot.bmp", O_RDONLY | O_NONBLOCK) : -1;
    auto shot = std::async(std::launch::async, [this] { SaveScreenshot(W().Frame); });
    const bool returned = shot.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!returned) {
      // Lets a blocked open and the writes after it go on, so that the test can end and report.
      const int unblock = open("screenshot.bmp", O_RDONLY | O_NONBLOCK);
      char sink[65536];
      while (shot.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        if (read(unblock, sink, sizeof(sink)) < 0 && errno != EAGAIN) break;
      }
      close(unblock);
    }
    EXPECT_TRUE(returned) << "F12 waited on a pipe";
    if (reader >= 0) {
      char byte = 0;
      EXPECT_LE(read(reader, &byte, 1), 0) << "the game wrote into a pipe";
      close(reader);
    }
    EXPECT_TRUE(fs::is_fifo("screenshot.bmp"));
  }
}

TEST_F(HostileScreenshot, AFullDiskKeepsTheLastScreenshot) {
  test::SmallDisk disk("disk");
  fs::current_path(disk.Path());
  W().Frame.Pixels[0] = 0x0A0B0C;
  SaveScreenshot(W().Frame);
  const std::string last = test::ReadText("screenshot.bmp");
  ASSERT_EQ(last.size(), static_cast<size_t>(kScreenshotFileSize));
  disk.Fill();
  test::SmallDisk::Limit limit;
  disk.LimitThisProcess(limit);
  W().Frame.Pixels[0] = 0x010203;
  SaveScreenshot(W().Frame);
  EXPECT_EQ(test::ReadText("screenshot.bmp"), last);
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"screenshot.bmp"});
  fs::current_path(dir.Path());
}

}  // namespace
}  // namespace tavik
