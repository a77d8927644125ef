// The preview link against careless or hostile peers, with the real tavik: a block cut short while it is served,
// two engines on one block, block names the command line cannot carry, and tavik-render killed by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine_session.h"
#include "level_file_builder.h"

namespace tavik {
namespace {

using test::EngineSession;

// The engine's standard error, which it inherits from this process, goes to a file while one of these lives.
class CapturedStderr {
 public:
  CapturedStderr() {
    std::fflush(stderr);
    std::snprintf(path_, sizeof(path_), "/tmp/tavik-stderr-%d-XXXXXX", static_cast<int>(getpid()));
    int fd = mkstemp(path_);
    saved_ = dup(2);
    dup2(fd, 2);
    close(fd);
  }
  ~CapturedStderr() {
    Restore();
    unlink(path_);
  }
  // Ends the capture and gives what was written.
  std::string Text() {
    Restore();
    std::ifstream file(path_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  char path_[64];
  int saved_ = -1;
};

// Starts the engine with exactly this argument, past the client's own checks, and waits for its exit code.
int32_t EngineExitCodeFor(const std::string& argument) {
  int32_t child = StartChildProcess(TAVIK_ENGINE_PATH, argument.c_str());
  if (child == 0) return -100;
  int32_t code = -100;
  const uint64_t start = SteadyNanoseconds();
  while (!ChildHasEnded(child, false, code)) {
    if (SteadyNanoseconds() - start > static_cast<uint64_t>(test::kEngineTimeoutMs) * 1000000ull) {
      KillChild(child);
      return -100;
    }
    SleepMicroseconds(1000);
  }
  return code;
}

TEST(PreviewHostilePeer, ABlockCutShortWhileServedEndsWith2AndSaysWhy) {
  EngineSession engine;
  ASSERT_TRUE(engine.Create());
  test::FillSceneBlock(engine.Block(), 2);
  CapturedStderr captured;
  ASSERT_TRUE(engine.Start());
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  // The editor's own view of the cut-off part is gone too: only the header is touched from here on.
  int fd = shm_open(("/" + std::string(engine.Client.Shared.Name)).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 4096), 0);
  close(fd);
  ASSERT_EQ(engine.Render(), PreviewWait::EngineEnded);
  EXPECT_EQ(engine.Client.EngineExitCode, 2);  // not killed by SIGBUS
  EXPECT_NE(captured.Text().find("was cut shorter than 1362408 bytes"), std::string::npos);
}

TEST(PreviewHostilePeer, ASecondEngineOnTheSameBlockIsTurnedAwayAndTheFirstGoesOn) {
  EngineSession engine;
  ASSERT_TRUE(engine.Create());
  test::FillSceneBlock(engine.Block(), 1);
  ASSERT_TRUE(engine.Start());
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  CapturedStderr captured;
  EXPECT_EQ(EngineExitCodeFor(std::string("--preview:") + engine.Client.Shared.Name), 2);
  EXPECT_NE(captured.Text().find("is in use by another engine"), std::string::npos);
  // The first engine still answers, and another may take the block once it is gone.
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  EXPECT_EQ(engine.QuitAndExitCode(), 0);
  engine.Block().Command = 0;
  ASSERT_TRUE(engine.Start());
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  EXPECT_EQ(engine.QuitAndExitCode(), 0);
}

// A second name for the block, made as a hard link in the shared-memory folder, removed with the case.
struct LinkedName {
  LinkedName(const EngineSession& engine, const std::string& name) : Path("/dev/shm/" + name) {
    unlink(Path.c_str());
    Made = link(("/dev/shm/" + std::string(engine.Client.Shared.Name)).c_str(), Path.c_str()) == 0;
  }
  ~LinkedName() { unlink(Path.c_str()); }
  std::string Path;
  bool Made = false;
};

TEST(PreviewHostilePeer, NamesUpTo248CharactersAreServedLongerOnesEndWith2) {
  struct Case {
    size_t Length;
    bool Served;
  } cases[] = {{248, true}, {249, false}, {255, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Length);
    EngineSession engine;
    ASSERT_TRUE(engine.Create());
    test::FillSceneBlock(engine.Block(), 0);
    const std::string name = "tavik-long-" + std::to_string(getpid()) + "-" + std::string(c.Length, 'n');
    LinkedName linked(engine, name.substr(0, c.Length));
    ASSERT_TRUE(linked.Made);
    const std::string shortened = name.substr(0, c.Length);
    EXPECT_EQ(PreviewNameFits(shortened.c_str()), c.Served);
    if (c.Served) {
      ASSERT_TRUE(engine.Start(shortened.c_str()));
      ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
      EXPECT_EQ(engine.QuitAndExitCode(), 0);
    } else {
      EXPECT_FALSE(engine.Start(shortened.c_str()));
      // Given the name anyway, the engine neither serves the block nor starts the game.
      engine.Block().Command = static_cast<uint32_t>(PreviewCommand::RenderRequest);
      CapturedStderr captured;
      EXPECT_EQ(EngineExitCodeFor("--preview:" + shortened), 2);
      EXPECT_NE(captured.Text().find("at most 248 fit on the command line"), std::string::npos);
      EXPECT_EQ(engine.Block().Command, static_cast<uint32_t>(PreviewCommand::RenderRequest));
    }
  }
}

TEST(PreviewHostilePeer, ANameWithAQuoteNeverReachesTheBlockBeforeIt) {
  EngineSession engine;
  ASSERT_TRUE(engine.Create());
  test::FillSceneBlock(engine.Block(), 0);
  engine.Block().Command = static_cast<uint32_t>(PreviewCommand::RenderRequest);
  const std::string quoted = std::string(engine.Client.Shared.Name) + "\"q";
  EXPECT_FALSE(PreviewNameFits(quoted.c_str()));
  EXPECT_FALSE(engine.Start(quoted.c_str()));
  // The block before the quote is another editor's: it must not be served.
  for (const std::string& argument : {"--preview:" + quoted, "--preview:" + quoted + " more words"}) {
    SCOPED_TRACE(argument);
    EXPECT_EQ(EngineExitCodeFor(argument), 2);
    EXPECT_EQ(engine.Block().Command, static_cast<uint32_t>(PreviewCommand::RenderRequest));
  }
}

TEST(PreviewHostilePeer, ANameWithASpaceIsServedWhole) {
  EngineSession engine;
  ASSERT_TRUE(engine.Create());
  test::FillSceneBlock(engine.Block(), 0);
  const std::string spaced = std::string(engine.Client.Shared.Name) + " b";
  LinkedName linked(engine, spaced);
  ASSERT_TRUE(linked.Made);
  ASSERT_TRUE(engine.Start(spaced.c_str()));
  ASSERT_EQ(engine.Render(), PreviewWait::FrameDone);
  EXPECT_EQ(engine.QuitAndExitCode(), 0);
}

// The blocks in the shared-memory folder named for one process id, sorted.
std::vector<std::string> BlocksOf(pid_t pid) {
  const std::string prefix = "tavik-preview-" + std::to_string(pid) + "-";
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Those of them that were not there before.
std::vector<std::string> BlocksMadeSince(pid_t pid, const std::vector<std::string>& before) {
  std::vector<std::string> made;
  const std::vector<std::string> now = BlocksOf(pid);
  std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(made));
  return made;
}

TEST(PreviewHostilePeer, TavikRenderKilledBySignalLeavesNoBlock) {
  test::ScopedTempDir dir;
  ASSERT_TRUE(test::LevelFileBuilder().WriteTo("room.dat"));
  // An engine that never answers keeps tavik-render waiting with its block made.
  {
    std::ofstream script("silent-engine");
    script << "#!/bin/sh\nexec sleep 30\n";
  }
  ASSERT_EQ(chmod("silent-engine", 0755), 0);
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    // tavik-render starts once the test has seen what the folder holds under its process id.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t render = fork();
    ASSERT_GE(render, 0);
    if (render == 0) {
      close(go[1]);
      char byte = 0;
      if (read(go[0], &byte, 1) != 1) _exit(126);
      execl(TAVIK_RENDER_PATH, TAVIK_RENDER_PATH, "room.dat", "--engine", "./silent-engine", "--out", "room.png",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(go[0]);
    // Process ids come round again, and a process killed outright (an editor ended with SIGKILL) leaves its block:
    // one of an earlier process of this id is no block of tavik-render's. The case makes one so as to meet it.
    const std::string leftover = "/dev/shm/tavik-preview-" + std::to_string(render) + "-0-left-over";
    std::ofstream(leftover).close();
    const std::vector<std::string> before = BlocksOf(render);
    ASSERT_EQ(write(go[1], "g", 1), 1);
    close(go[1]);
    const uint64_t start = SteadyNanoseconds();
    while (BlocksMadeSince(render, before).empty() && SteadyNanoseconds() - start < 10000000000ull) {
      SleepMicroseconds(2000);
    }
    ASSERT_EQ(BlocksMadeSince(render, before).size(), 1u);
    SleepMicroseconds(50000);  // the engine is started, and tavik-render waits for its frame
    kill(render, signal);
    int status = 0;
    ASSERT_EQ(waitpid(render, &status, 0), render);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(BlocksMadeSince(render, before), std::vector<std::string>{});
    std::filesystem::remove(leftover);
  }
}

// tavik-render names its block to the guard before it makes it, so that no moment passes in which the block exists
// and a termination signal would leave it: the block made after the guard was set is the one the signal removes.
TEST(PreviewHostilePeer, AGuardSetBeforeTheBlockIsMadeRemovesIt) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    static EditorBlock block;
    static int32_t noChild = 0;
    RemoveBlockOnTermination(&block, &noChild);
    if (!CreateEditorBlock(block, 4096)) _exit(1);
    const ssize_t put = write(report[1], block.Name, std::strlen(block.Name));
    close(report[1]);
    raise(SIGTERM);
    _exit(put > 0 ? 0 : 1);
  }
  close(report[1]);
  std::string name;
  char buffer[128];
  for (ssize_t got; (got = read(report[0], buffer, sizeof(buffer))) > 0;) name.append(buffer, static_cast<size_t>(got));
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  ASSERT_EQ(name.rfind("tavik-preview-" + std::to_string(child) + "-", 0), 0u) << name;
  EXPECT_FALSE(std::filesystem::exists("/dev/shm/" + name));
  shm_unlink(("/" + name).c_str());
}

}  // namespace
}  // namespace tavik
