// The POSIX whole-file writer and the F12 screenshot on it: what it replaces, what it refuses, what a failed write
// leaves, and that nothing waits on a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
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

// Directory iteration has no set order, so the names are sorted to let tests compare whole lists.
// Comparing the full list, not just looking for one name, is what exposes a temporary file left
// behind.
std::vector<std::string> Names(const std::string& folder = ".") {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Stops at the first step that returns false; the caller then finds the cause in out.Reason, which
// is why out is passed in and not kept local.
bool WriteWhole(const char* path, const std::string& text, uint32_t flags, OutputFile& out) {
  return BeginOutputFile(out, path, flags) && WriteOutputBytes(out, text.data(), static_cast<uint32_t>(text.size())) &&
         FinishOutputFile(out);
}

TEST(OutputFile, ReplacesAFileOrAMissingNameWholeAndLeavesNoOtherFile) {
  test::ScopedTempDir dir;
  test::WriteText("old.dat", "old contents, longer than the new");
  // 0640 is neither the 0600 that mkstemp gives nor the 0644 of the usual umask, so finding it
  // again after the replacement shows that the mode was carried over from the old file.
  ASSERT_EQ(chmod("old.dat", 0640), 0);
  test::WriteText("old.dat.tmp", "somebody's own file, of the name a fixed temporary name would take");
  OutputFile out;
  ASSERT_TRUE(BeginOutputFile(out, "old.dat", kOutputDurable)) << out.Reason;
  ASSERT_TRUE(WriteOutputBytes(out, "new", 3));
  EXPECT_EQ(test::ReadText("old.dat"), "old contents, longer than the new")
      << "the output is untouched until it is whole";
  // Read back by name before the finish, so the bytes must already have reached the temporary file
  // and not sit in a buffer of the process.
  EXPECT_EQ(test::ReadText(out.ScratchPath), "new")
      << "the temporary file can be judged by name before it is put in place";
  ASSERT_TRUE(FinishOutputFile(out)) << out.Reason;
  EXPECT_EQ(test::ReadText("old.dat"), "new");
  EXPECT_EQ(fs::status("old.dat").permissions() & fs::perms::all, fs::perms(0640)) << "a replaced file keeps its mode";
  EXPECT_EQ(test::ReadText("old.dat.tmp"), "somebody's own file, of the name a fixed temporary name would take");

  fs::create_directory("assets");
  // To POSIX a backslash is an ordinary character in a name. Left unconverted, this would make a
  // file called "assets\new.dat" in the current folder, which the listing below would show.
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
  // Three kinds of link: to a file, to nothing and to a folder. A rename onto a link's name
  // replaces the link itself, while opening the name for writing would follow it.
  fs::create_directory_symlink("folder", "folder-link.bmp");
  OutputFile out;
  for (const char* name : {"out.bmp", "dangling.bmp", "folder-link.bmp"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(WriteWhole(name, "picture", 0, out)) << out.Reason;
    // symlink_status looks at the name itself. Plain status would follow out.bmp to precious.txt
    // and report a regular file even if the link had survived.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
    EXPECT_EQ(test::ReadText(name), "picture");
  }
  EXPECT_EQ(test::ReadText("precious.txt"), "keep me");
  // Writing through the dangling link would have created its target.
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
  // Nodes made in the test's own folder show whether a device gets replaced without risking the
  // system's. If either mknod fails, both names fall back to /dev, and the refusal expected
  // without kOutputStreams changes with them: a name under /dev is refused as a system name, not
  // as a device.
  const std::string null = ownDevices ? "null.bmp" : "/dev/null";
  const std::string full = ownDevices ? "full.bmp" : "/dev/full";
  const bool block = mknod("block.bmp", S_IFBLK | 0600, makedev(7, 0)) == 0;
  const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // bind creates the socket's file in the current folder. The relative name also keeps well within
  // the small fixed size of sun_path, which a long temporary path might not.
  std::strcpy(address.sun_path, "socket.bmp");
  ASSERT_EQ(bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  // begins and finishes are the results expected of BeginOutputFile and FinishOutputFile; finishes
  // is not looked at when begins is false. reason is the text left at the end, empty on success.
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
      {"socket.bmp", kOutputStreams, false, false, "is a socket, not a file"},
      {"block.bmp", kOutputStreams, false, false, "is a block device, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " with flags " + std::to_string(c.flags));
    if (c.path == "block.bmp" && !block) continue;  // only root makes device nodes
    OutputFile out;
    ASSERT_EQ(BeginOutputFile(out, c.path.c_str(), c.flags), c.begins) << out.Reason;
    if (c.begins) {
      // Whatever is accepted here is written directly, with no temporary file to rename over the
      // device.
      EXPECT_TRUE(out.Straight);
      // The result is left unchecked because it differs by case: the full device refuses the
      // bytes, the null device takes them. What counts is that FinishOutputFile reports an earlier
      // failed write.
      WriteOutputBytes(out, "bytes", 5);
      EXPECT_EQ(FinishOutputFile(out), c.finishes);
    }
    EXPECT_EQ(std::string(out.Reason), c.reason);
  }
  EXPECT_TRUE(fs::is_fifo("pipe.bmp"));
  EXPECT_TRUE(fs::is_socket("socket.bmp"));
  EXPECT_TRUE(!block || fs::is_block_file("block.bmp"));
  close(socketFd);
  EXPECT_TRUE(fs::is_empty("folder.bmp"));
  if (ownDevices) {
    EXPECT_TRUE(fs::is_character_file("null.bmp"));
    EXPECT_TRUE(fs::is_character_file("full.bmp"));
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  // The refused path must not have had its missing parent folders made on the way.
  EXPECT_FALSE(fs::exists("no"));
}

TEST(OutputFile, APipeWithAReaderGetsTheBytes) {
  test::ScopedTempDir dir;
  ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);
  // With O_NONBLOCK a pipe opens for reading at once, even without a writer, so one thread can
  // hold both ends. It must be open before the write begins, or the pipe would be refused as one
  // that nobody reads.
  const int reader = open("pipe.txt", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  OutputFile out;
  ASSERT_TRUE(WriteWhole("pipe.txt", "through the pipe", kOutputStreams, out)) << out.Reason;
  char got[32] = {};
  // "through the pipe" is 16 bytes, small enough to wait in the pipe until this single read. The
  // zeroed array ends the string for the comparison below.
  EXPECT_EQ(read(reader, got, sizeof(got)), 16);
  EXPECT_STREQ(got, "through the pipe");
  close(reader);
  // A reader that has gone is a failed write, not a signal that ends the program.
  const int gone = open("pipe.txt", O_RDONLY | O_NONBLOCK);
  ASSERT_TRUE(BeginOutputFile(out, "pipe.txt", kOutputStreams));
  // Closed after the begin, so that the failure falls on the write. Writing to a pipe without
  // readers raises SIGPIPE, whose default action would end the test program here.
  close(gone);
  EXPECT_FALSE(WriteOutputBytes(out, "lost", 4));
  // The finish has to repeat the failure and keep the reason the write left.
  EXPECT_FALSE(FinishOutputFile(out));
  EXPECT_EQ(std::string(out.Reason), "cannot be written: Broken pipe");
}

// A descriptor the process holds, as the shell gives standard output: written as it was opened, and never opened
// again by its name, which would truncate a file opened for appending.
TEST(OutputFile, ANameForAnOpenDescriptorWritesThroughItAsItWasOpened) {
  test::ScopedTempDir dir;
  // Expected results follow from the flags and the offset. Appending puts "new" after the old
  // text. Without O_APPEND the write starts at the offset and the rest of the file is cut: from 0
  // that leaves "new", from 6 it leaves "kept: new".
  struct Case {
    const char* what;
    int flags;
    off_t at;
    const char* prefix;  // the name's part before the descriptor's number
    std::string expected;
  } cases[] = {
      {"appending", O_WRONLY | O_APPEND, 0, "/dev/fd/", "kept: the old contents, longer than the newnew"},
      {"appending", O_WRONLY | O_APPEND, 0, "/proc/self/fd/", "kept: the old contents, longer than the newnew"},
      {"at the start", O_WRONLY, 0, "/dev/fd/", "new"},
      {"after a head", O_RDWR, 6, "/proc/self/fd/", "kept: new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " through " + c.prefix);
    test::WriteText("log.txt", "kept: the old contents, longer than the new");
    const int fd = open("log.txt", c.flags);
    ASSERT_GE(fd, 0);
    // For the O_APPEND cases this offset does not decide where the bytes land, since each write
    // then moves to the end of the file first.
    ASSERT_EQ(lseek(fd, c.at, SEEK_SET), c.at);
    OutputFile out;
    const std::string name = c.prefix + std::to_string(fd);
    EXPECT_TRUE(WriteWhole(name.c_str(), "new", kOutputStreams, out)) << out.Reason;
    EXPECT_EQ(test::ReadText("log.txt"), c.expected);
    // Expected offsets are the file's new length, such as 9 for "kept: new". Opening the name
    // afresh would give a separate offset and leave this one at c.at, so later output through the
    // descriptor would overwrite what was just written.
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(c.expected.size())) << "the descriptor moved on";
    close(fd);
    EXPECT_EQ(Names(), std::vector<std::string>{"log.txt"});
  }
}

// The rename that puts the new file in place may be refused although the temporary file could be made: over
// another user's file in a folder with the sticky bit, or once the output's name has become a folder. The old
// file stays, the temporary file goes, and the write has failed.
TEST(OutputFile, ARefusedRenameIsAFailureThatLeavesTheOldFile) {
  test::ScopedTempDir dir;
  fs::create_directory("shared");
  test::WriteText("shared/theirs.dat", "another user's level");
  OutputFile out;
  ASSERT_TRUE(BeginOutputFile(out, "became-a-folder.dat", 0)) << out.Reason;
  ASSERT_TRUE(WriteOutputBytes(out, "new", 3));
  // Made between begin and finish, so the temporary file already exists and the rename is what
  // gets refused.
  fs::create_directory("became-a-folder.dat");
  EXPECT_FALSE(FinishOutputFile(out));
  EXPECT_EQ(std::string(out.Reason), "cannot be replaced: Is a directory");
  EXPECT_EQ(Names(), (std::vector<std::string>{"became-a-folder.dat", "shared"}));
  EXPECT_TRUE(fs::is_empty("became-a-folder.dat"));

  // The sticky folder needs a second user: the test, as root, writes from a child that has become nobody.
  if (geteuid() != 0) GTEST_SKIP() << "the sticky folder's case needs root to act as another user";
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  // The sticky bit lets anyone create files here, but a file may be replaced just by its owner,
  // the folder's owner or root. So the child's begin succeeds and its rename fails. The chmod
  // above lets the other user reach this folder at all.
  ASSERT_EQ(chmod("shared", 01777), 0);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // A failed expectation in the child would not count in the parent, so the child sends its
  // outcome as text. It leaves by _exit, which runs no destructors or exit handlers on its copy of
  // the test's state.
  if (child == 0) {
    close(report[0]);
    std::string said = "could not become nobody";
    // The group goes first: once the user is no longer root, the process may not change its group.
    if (setgid(65534) == 0 && setuid(65534) == 0) {
      OutputFile theirs;
      const bool began = BeginOutputFile(theirs, "shared/theirs.dat", 0);
      const bool written = began && WriteOutputBytes(theirs, "mine", 4);
      said =
          std::string(began ? "began " : "") + (written && FinishOutputFile(theirs) ? "finished " : "") + theirs.Reason;
    }
    const ssize_t put = write(report[1], said.data(), said.size());
    _exit(put == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  // The parent's copy of the write end must be closed, or the read loop below would never see the
  // end of the pipe, even after the child has exited.
  close(report[1]);
  std::string said;
  char buffer[512];
  for (ssize_t got; (got = read(report[0], buffer, sizeof(buffer))) > 0;) said.append(buffer, static_cast<size_t>(got));
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(said, "began cannot be replaced: Operation not permitted");
  EXPECT_EQ(test::ReadText("shared/theirs.dat"), "another user's level");
  EXPECT_EQ(Names("shared"), std::vector<std::string>{"theirs.dat"});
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
    // kept.dat shows that an old file survives, new.dat that no partial file appears under a name
    // that was free.
    for (const std::string name : {"kept.dat", "new.dat"}) {
      SCOPED_TRACE(name + (flags != 0 ? " flushed" : ""));
      OutputFile out;
      const std::string path = disk.Path() + "/" + name;
      // The temporary file itself may still be made on the full disk: the bytes are what cannot be.
      if (BeginOutputFile(out, path.c_str(), flags)) {
        const std::string bytes(100000, 'n');
        WriteOutputBytes(out, bytes.data(), static_cast<uint32_t>(bytes.size()));
        // The failure may first show in the write or later, so the finish is the result to check.
        // The reason is compared outside this block because a begin that fails must give the same
        // one.
        EXPECT_FALSE(FinishOutputFile(out));
      }
      // A disk that was really mounted runs out of space; otherwise the limit on this process
      // stops the file, and the system words that error differently.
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
  // Takes the place of FinishOutputFile: the temporary file is removed and nothing is renamed.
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
  // The folder has to exist for the name "sub\..\a.txt" below, because the system looks up sub
  // before it steps back out of it.
  fs::create_directory("sub");
  EXPECT_TRUE(NamesSameFile("a.txt", "a.txt"));
  EXPECT_TRUE(NamesSameFile("a.txt", "sub\\..\\a.txt"));
  EXPECT_TRUE(NamesSameFile("a.txt", "hard.txt"));
  EXPECT_TRUE(NamesSameFile("soft.txt", "a.txt"));
  EXPECT_FALSE(NamesSameFile("a.txt", "b.txt")) << "equal contents are not the same file";
  EXPECT_FALSE(NamesSameFile("a.txt", "missing.txt"));
  EXPECT_FALSE(NamesSameFile("", "a.txt"));
}

// A file number is only unique within its file system: two fresh ones number their first files alike.
TEST(OutputFile, FilesOfOneNumberOnTwoFileSystemsAreNotTheSameFile) {
  test::ScopedTempDir dir;
  test::SmallDisk one("one"), other("other");
  if (!one.Mounted() || !other.Mounted()) GTEST_SKIP() << "two file systems of its own need root";
  test::WriteText("one/a.txt", "a");
  test::WriteText("other/a.txt", "a");
  struct stat first, second;
  ASSERT_EQ(stat("one/a.txt", &first), 0);
  ASSERT_EQ(stat("other/a.txt", &second), 0);
  // Without equal numbers the next check would prove nothing: a comparison of st_ino alone would
  // pass it too. With them, the devices must be compared as well.
  ASSERT_EQ(first.st_ino, second.st_ino) << "the case wants two files of one number";
  EXPECT_FALSE(NamesSameFile("one/a.txt", "other/a.txt"));
  EXPECT_TRUE(NamesSameFile("one/a.txt", "one\\a.txt"));
}

// F12 on the same writer: the game's screenshot.bmp, whatever the player's folder holds under that name.
class HostileScreenshot : public test::WorldTest {
 protected:
  // A member and not a local, so the folder is ready before each test body runs and is given up
  // before the WorldTest base is torn down.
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
  // The pixels start after the 14-byte and 40-byte BMP headers, at byte 54. Blue is stored first,
  // so the low byte of 0x010203 comes there.
  EXPECT_EQ(shot[54], 0x03);
}

TEST_F(HostileScreenshot, APipeNamedScreenshotIsSkippedWithoutWaiting) {
  ASSERT_EQ(mkfifo("screenshot.bmp", 0600), 0);
  // The two rounds catch different waits: without a reader a blocking open would hang, and with
  // one the open succeeds but a picture larger than the pipe's buffer would block in the write.
  for (const bool withReader : {false, true}) {
    SCOPED_TRACE(withReader ? "a reader on the pipe" : "no reader");
    const int reader = withReader ? open("screenshot.bmp", O_RDONLY | O_NONBLOCK) : -1;
    // Run on another thread so that a hang can be timed. The future of std::async waits for its
    // task when destroyed, so a blocked call must be released below or the test itself would never
    // end.
    auto shot = std::async(std::launch::async, [this] { SaveScreenshot(W().Frame); });
    const bool returned = shot.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!returned) {
      // Lets a blocked open and the writes after it go on, so that the test can end and report.
      const int unblock = open("screenshot.bmp", O_RDONLY | O_NONBLOCK);
      char sink[65536];
      while (shot.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        // EAGAIN means that a writer is there but has nothing ready, so draining goes on; any
        // other error ends the loop.
        if (read(unblock, sink, sizeof(sink)) < 0 && errno != EAGAIN) break;
      }
      close(unblock);
    }
    EXPECT_TRUE(returned) << "F12 waited on a pipe";
    if (reader >= 0) {
      char byte = 0;
      // 0 means that no writer is left and -1 that nothing is there to read; a result of 1 would
      // be a byte of the picture.
      EXPECT_LE(read(reader, &byte, 1), 0) << "the game wrote into a pipe";
      close(reader);
    }
    EXPECT_TRUE(fs::is_fifo("screenshot.bmp"));
  }
}

TEST_F(HostileScreenshot, AFullDiskKeepsTheLastScreenshot) {
  test::SmallDisk disk("disk");
  // SaveScreenshot takes no path and writes to the current folder, so the test moves onto the
  // small disk.
  fs::current_path(disk.Path());
  W().Frame.Pixels[0] = 0x0A0B0C;
  SaveScreenshot(W().Frame);
  const std::string last = test::ReadText("screenshot.bmp");
  // Makes sure that the first picture is whole; otherwise the comparison at the end could pass on
  // two empty strings.
  ASSERT_EQ(last.size(), static_cast<size_t>(kScreenshotFileSize));
  disk.Fill();
  test::SmallDisk::Limit limit;
  disk.LimitThisProcess(limit);
  // A different pixel, so that a second picture wrongly put in place would not equal the first.
  W().Frame.Pixels[0] = 0x010203;
  SaveScreenshot(W().Frame);
  EXPECT_EQ(test::ReadText("screenshot.bmp"), last);
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"screenshot.bmp"});
  // Steps off the disk before its object is destroyed, as a mounted file system is busy while it
  // holds a process's current folder.
  fs::current_path(dir.Path());
}

}  // namespace
}  // namespace tavik
