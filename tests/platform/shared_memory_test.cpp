// The POSIX shared-memory and process-watch layer: only existing blocks open, short ones never map, a watched
// process is seen to end, and the exchange hands back the old word.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/preview_editor.h"

namespace tavik {
namespace {

// A block made the way an editor makes one, removed again at the end of the test.
struct ScopedBlock {
  explicit ScopedBlock(off_t size) {
    name = "tavik-shm-test-" + std::to_string(getpid());
    shm_unlink(("/" + name).c_str());
    int fd = shm_open(("/" + name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(ftruncate(fd, size), 0);
    close(fd);
  }
  ~ScopedBlock() { shm_unlink(("/" + name).c_str()); }
  std::string name;
};

TEST(SharedBlock, OpensOnlyExistingBlocksByPlainName) {
  ScopedBlock block(8192);
  EXPECT_EQ(OpenSharedBlock(""), 0u);
  EXPECT_EQ(OpenSharedBlock(nullptr), 0u);
  EXPECT_EQ(OpenSharedBlock(("sub/" + block.name).c_str()), 0u);
  EXPECT_EQ(OpenSharedBlock((block.name + "-missing").c_str()), 0u);
  // Attaching never creates: the missing name stays missing.
  int fd = shm_open(("/" + block.name + "-missing").c_str(), O_RDWR, 0);
  EXPECT_LT(fd, 0);

  PlatformHandle handle = OpenSharedBlock(block.name.c_str());
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(MapSharedBlock(handle, 8193), nullptr);
  void* view = MapSharedBlock(handle, 8192);
  ASSERT_NE(view, nullptr);
  auto* words = static_cast<uint32_t*>(view);
  words[2] = 1;
  EXPECT_EQ(ExchangeSharedWord(&words[2], 2), 1u);
  EXPECT_EQ(words[2], 2u);
  UnmapSharedBlock(view, 8192);
  CloseSharedBlock(handle);
}

TEST(EditorBlocks, TheBlocksOfEndedEditorsAreRemovedAndRunningOnesKept) {
  // An editor that has ended: a child already reaped.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  const std::string dead = "/tavik-preview-" + std::to_string(child) + "-1-abc";
  const std::string running = "/tavik-preview-" + std::to_string(getppid()) + "-1-abc";
  const std::string other = "/not-tavik-" + std::to_string(child) + "-1-abc";
  for (const std::string& name : {dead, running, other}) {
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0) << name;
    close(fd);
  }
  RemoveStaleEditorBlocks();
  auto exists = [](const std::string& name) {
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    if (fd >= 0) close(fd);
    return fd >= 0;
  };
  EXPECT_FALSE(exists(dead));
  EXPECT_TRUE(exists(running));
  EXPECT_TRUE(exists(other));
  shm_unlink(running.c_str());
  shm_unlink(other.c_str());
}

TEST(ProcessWatch, SeesAProcessEndWithoutWaitingForIt) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pause();
    _exit(0);
  }
  PlatformHandle watch = WatchProcess(static_cast<uint32_t>(child));
  ASSERT_NE(watch, 0u);
  EXPECT_FALSE(ProcessHasEnded(watch));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(ProcessHasEnded(watch));
  CloseProcessWatch(watch);

  EXPECT_EQ(WatchProcess(0), 0u);
  EXPECT_EQ(WatchProcess(0x80000000u), 0u);
  EXPECT_EQ(WatchProcess(static_cast<uint32_t>(child)), 0u);  // reaped: no such process any more
}

}  // namespace
}  // namespace tavik
