// Every tool that reads a file, given what is no file or no end: a named pipe, an endless device, a folder, a
// sparse file of gigabytes and one a byte past its limit. Each gives up at once with a reason and a non-zero status;
// none waits for a writer or reads on. A tool that still hung is stopped by timeout, which fails its row.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "input/read_input.h"
#include "level_file_builder.h"
#include "tool_run.h"

namespace tavik::test {
namespace {

// A file of this size that takes no room on the disk.
bool MakeSparse(const char* path, off_t size) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = ftruncate(fd, size) == 0;
  close(fd);
  return ok;
}

std::string Quoted(const char* path) { return std::string("'") + path + "'"; }

TEST(ToolInputs, NoToolWaitsOnAPipeOrReadsWithoutEnd) {
  ScopedTempDir dir;
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  ASSERT_EQ(mkfifo("pipe.png", 0644), 0);
  ASSERT_EQ(mkfifo("pipe.dat", 0644), 0);
  std::filesystem::create_directory("folder");
  ASSERT_TRUE(MakeSparse("huge.txt", off_t{4} << 30));
  ASSERT_TRUE(MakeSparse("huge.png", off_t{4} << 30));
  ASSERT_TRUE(MakeSparse("huge.keys", off_t{4} << 30));
  ASSERT_TRUE(MakeSparse("over.txt", static_cast<off_t>(input::kLevelTextLimit) + 1));
  ASSERT_TRUE(MakeSparse("over.keys", static_cast<off_t>(input::kKeyScriptLimit) + 1));
  ASSERT_TRUE(LevelFileBuilder().WriteTo("room.dat"));
  std::ofstream("walk.keys") << "W\n";

  const std::string notAFile = "is not a regular file (a folder, pipe or device); only files are read";
  struct Case {
    const char* Program;
    std::string Arguments;
    int Status;
    std::string Out;  // the start of what the tool prints
  } cases[] = {
      {TAVIK_LEVEL_PATH, "build pipe -o out.dat", 1, "pipe: " + notAFile},
      {TAVIK_LEVEL_PATH, "build /dev/zero -o out.dat", 1, "/dev/zero: " + notAFile},
      {TAVIK_LEVEL_PATH, "build folder -o out.dat", 1, "folder: " + notAFile},
      {TAVIK_LEVEL_PATH, "build huge.txt -o out.dat", 1,
       "huge.txt: is larger than 1 MiB, the most a level text may hold"},
      {TAVIK_LEVEL_PATH, "build over.txt -o out.dat", 1, "over.txt: is larger than 1 MiB"},
      {TAVIK_LEVEL_PATH, "dump pipe.dat", 1, "pipe.dat: rejected: "},
      {TAVIK_LEVEL_PATH, "dump /dev/zero", 1, "/dev/zero: rejected: "},
      {TAVIK_PACK_PATH, "build pipe.png -o out.bin", 1, "pipe.png: " + notAFile},
      {TAVIK_PACK_PATH, "build /dev/zero -o out.bin", 1, "/dev/zero: " + notAFile},
      {TAVIK_PACK_PATH, "build huge.png -o out.bin", 1,
       "huge.png: is larger than 16 MiB, the most a PNG image may hold"},
      {TAVIK_PACK_PATH, "extract pipe.dat out", 1, "pipe.dat: rejected: "},
      {TAVIK_REPLAY_PATH, "room.dat pipe", 2, "pipe: " + notAFile},
      {TAVIK_REPLAY_PATH, "room.dat /dev/zero", 2, "/dev/zero: " + notAFile},
      {TAVIK_REPLAY_PATH, "room.dat folder", 2, "folder: " + notAFile},
      {TAVIK_REPLAY_PATH, "room.dat huge.keys", 2, "huge.keys: is larger than 4 MiB, the most a key script may hold"},
      {TAVIK_REPLAY_PATH, "room.dat over.keys", 2, "over.keys: is larger than 4 MiB"},
      {TAVIK_REPLAY_PATH, "pipe.dat walk.keys", 1, "pipe.dat: rejected: "},
      {TAVIK_REPLAY_PATH, "/dev/zero walk.keys", 1, "/dev/zero: rejected: "},
      {TAVIK_CHECK_PATH, "pipe.dat", 1, "pipe.dat: rejected: "},
      {TAVIK_CHECK_PATH, "/dev/zero", 1, "/dev/zero: rejected: "},
#ifdef TAVIK_BAKE_PATH
      {TAVIK_BAKE_PATH, "huge.txt", 1, "tavik-bake: huge.txt: is larger than 1 MiB, the most a level text may hold"},
      {TAVIK_BAKE_PATH, "pipe.dat", 1, "tavik-bake: pipe.dat: " + notAFile},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Program) + " " + c.Arguments);
    ToolRun run = RunTool("timeout", "20 " + Quoted(c.Program) + " " + c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << run.Out;  // 124: it hung until timeout stopped it
    EXPECT_EQ(run.Out.rfind(c.Out, 0), 0u) << run.Out;
    EXPECT_FALSE(std::filesystem::exists("out.dat"));
    EXPECT_FALSE(std::filesystem::exists("out.bin"));
  }
}

}  // namespace
}  // namespace tavik::test
