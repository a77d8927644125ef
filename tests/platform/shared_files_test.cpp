// The POSIX lock files, process ids and file stamps of platform/shared_files.h, against other processes: forked
// children that hold a lock, end with it held or have ended.
#include "platform/shared_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "level_file_builder.h"

namespace tavik {
namespace {

namespace fs = std::filesystem;

// What a forked child answers about a lock file, as its exit code: 1 held, 0 not.
bool HeldAsAnotherProcessSeesIt(const char* path) {
  const pid_t child = fork();
  if (child == 0) _exit(LockFileIsHeld(path) ? 1 : 0);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// A child that takes the lock at path and waits, holding it, until it is killed. Its id, once the lock is taken.
pid_t ChildHolding(const char* path) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    HeldLockFile lock;
    const char taken = TakeLockFile(lock, "holding.new", path) ? 1 : 0;
    if (write(ready[1], &taken, 1) != 1 || taken == 0) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char taken = 0;
  const bool told = read(ready[0], &taken, 1) == 1;
  close(ready[0]);
  if (!told || taken == 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
  }
  return child;
}

TEST(SharedFiles, AHeldLockIsSeenHeldByEveryoneAndStaysHeldThroughRewrites) {
  test::ScopedTempDir dir;
  HeldLockFile lock;
  ASSERT_TRUE(TakeLockFile(lock, "editor.lock.new", "editor.lock"));
  EXPECT_FALSE(fs::exists("editor.lock.new")) << "the lock is taken under the making name and then given its own";
  EXPECT_EQ(fs::status("editor.lock").permissions() & fs::perms::all, fs::perms(0600));
  EXPECT_TRUE(LockFileIsHeld("editor.lock")) << "this process, through another open of the file";
  EXPECT_TRUE(HeldAsAnotherProcessSeesIt("editor.lock"));

  DiskStamp before, after;
  ASSERT_TRUE(ReadDiskStamp("editor.lock", before));
  ASSERT_TRUE(RewriteLockFile(lock, "/levels/a rather long name.dat", 30));
  ASSERT_TRUE(RewriteLockFile(lock, "/b.dat", 6));
  EXPECT_EQ(test::ReadText("editor.lock"), "/b.dat") << "a shorter line leaves nothing of the longer one";
  ASSERT_TRUE(ReadDiskStamp("editor.lock", after));
  EXPECT_EQ(after.FileNumber, before.FileNumber) << "written in place, not replaced";
  EXPECT_TRUE(HeldAsAnotherProcessSeesIt("editor.lock")) << "the rewritten file still holds the lock";

  ReleaseLockFile(lock, "editor.lock");
  EXPECT_EQ(lock.Handle, 0u);
  EXPECT_FALSE(fs::exists("editor.lock"));
  EXPECT_FALSE(RewriteLockFile(lock, "x", 1)) << "a released lock writes nothing";
  EXPECT_FALSE(LockFileIsHeld("editor.lock"));
}

TEST(SharedFiles, ALockIsFreeOnceItsHolderHasEndedHoweverItEnded) {
  test::ScopedTempDir dir;
  const pid_t child = ChildHolding("child.lock");
  ASSERT_GT(child, 0);
  EXPECT_TRUE(LockFileIsHeld("child.lock"));
  EXPECT_TRUE(ProcessIsRunning(static_cast<uint32_t>(child)));
  // Killed, it releases nothing itself: its file stays behind, but the lock goes with the process.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(fs::exists("child.lock"));
  EXPECT_FALSE(LockFileIsHeld("child.lock"));
  EXPECT_FALSE(ProcessIsRunning(static_cast<uint32_t>(child))) << "reaped, its id names no process";
  HeldLockFile lock;
  EXPECT_TRUE(TakeLockFile(lock, "mine.new", "child.lock")) << "an ended holder's name can be taken over";
  ReleaseLockFile(lock, "child.lock");
}

TEST(SharedFiles, TakingRefusesWhatIsAlreadyAtTheMakingNameAndLeavesItAlone) {
  test::ScopedTempDir dir;
  test::WriteText("target.txt", "someone's file");
  fs::create_symlink("target.txt", "link-to-file.new");
  fs::create_symlink("missing.txt", "link-to-nothing.new");
  test::WriteText("file.new", "someone else's lock in the making");
  fs::create_directory("folder.lock");
  test::WriteText("folder.lock/inside", "x");
  struct Case {
    const char* Making;
    const char* Path;
    bool MakingStays;  // what was at the making name is left as it was
  };
  const Case cases[] = {
      {"link-to-file.new", "a.lock", true},
      {"link-to-nothing.new", "b.lock", true},
      {"file.new", "c.lock", true},
      {"missing-folder/d.new", "d.lock", false},
      // Made and locked, but the final name cannot be given (a folder is there): the made file goes again.
      {"e.new", "folder.lock", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Making);
    HeldLockFile lock;
    EXPECT_FALSE(TakeLockFile(lock, c.Making, c.Path));
    EXPECT_EQ(lock.Handle, 0u);
    EXPECT_EQ(fs::exists(fs::symlink_status(c.Making)), c.MakingStays);
  }
  EXPECT_EQ(test::ReadText("target.txt"), "someone's file");
  EXPECT_FALSE(fs::exists("missing.txt")) << "nothing is made through a link";
  EXPECT_EQ(test::ReadText("file.new"), "someone else's lock in the making");
  EXPECT_TRUE(fs::is_directory("folder.lock"));
  for (const char* name : {"a.lock", "b.lock", "c.lock", "d.lock"}) EXPECT_FALSE(fs::exists(name)) << name;
}

TEST(SharedFiles, ALinkToAHeldLockIsNotHeld) {
  test::ScopedTempDir dir;
  HeldLockFile lock;
  ASSERT_TRUE(TakeLockFile(lock, "real.new", "real.lock"));
  fs::create_symlink("real.lock", "link.lock");
  EXPECT_FALSE(LockFileIsHeld("link.lock"));
  EXPECT_FALSE(LockFileIsHeld("missing.lock"));
  test::WriteText("plain.lock", "");
  EXPECT_FALSE(LockFileIsHeld("plain.lock"));
  ReleaseLockFile(lock, "real.lock");
}

TEST(SharedFiles, ProcessIdsThatNameNoProcessAreNotRunning) {
  EXPECT_TRUE(ProcessIsRunning(CurrentProcessId()));
  EXPECT_EQ(CurrentProcessId(), static_cast<uint32_t>(getpid()));
  EXPECT_TRUE(ProcessIsRunning(1)) << "another user's process runs too";
  // To the system these are process groups (every process, for -1): no single process has such an id.
  for (uint32_t id : {0u, 0xFFFFFFFFu, static_cast<uint32_t>(INT_MAX) + 1}) EXPECT_FALSE(ProcessIsRunning(id)) << id;
}

TEST(SharedFiles, AStampChangesWithAWriteAndWithAFileRenamedOverTheName) {
  test::ScopedTempDir dir;
  DiskStamp first, written, replaced, linked;
  EXPECT_FALSE(ReadDiskStamp("level.dat", first));
  EXPECT_FALSE(ReadDiskStamp("", first));
  test::WriteText("level.dat", "one");
  ASSERT_TRUE(ReadDiskStamp("level.dat", first));
  EXPECT_EQ(first.Size, 3);
  test::WriteText("level.dat", "three");
  ASSERT_TRUE(ReadDiskStamp("level.dat", written));
  EXPECT_EQ(written.Size, 5);
  EXPECT_EQ(written.FileNumber, first.FileNumber);
  EXPECT_GE(written.ModifiedNs, first.ModifiedNs);
  test::WriteText("other.dat", "seven");
  fs::rename("other.dat", "level.dat");
  ASSERT_TRUE(ReadDiskStamp("level.dat", replaced));
  EXPECT_EQ(replaced.Size, 5);
  EXPECT_NE(replaced.FileNumber, written.FileNumber) << "a save through a temporary file shows in the identity";
  fs::create_symlink("level.dat", "link.dat");
  ASSERT_TRUE(ReadDiskStamp("link.dat", linked));
  EXPECT_EQ(linked.FileNumber, replaced.FileNumber) << "a link is followed";
  EXPECT_EQ(linked.Volume, replaced.Volume);
}

}  // namespace
}  // namespace tavik
