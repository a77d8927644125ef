// The POSIX file layer: backslash paths, only regular files open for reading, and the tools' size limits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "level_file_builder.h"
#include "platform/input_files.h"
#include "platform/platform.h"

namespace tavik {
namespace {

TEST(PosixFiles, BackslashPathsReachTheFileAndOnlyRegularFilesOpen) {
  test::ScopedTempDir dir;
  std::filesystem::create_directories("assets/sub");
  ASSERT_TRUE(test::WriteBytes("assets/sub/a.dat", {1, 2, 3}));
  ASSERT_EQ(mkfifo("pipe.dat", 0600), 0);
  std::filesystem::create_directories("folder.dat");

  PlatformHandle file = OpenFileForReading("assets\\sub\\a.dat");
  ASSERT_NE(file, 0u);
  EXPECT_EQ(FileSizeOf(file), 3);
  uint8_t bytes[8] = {};
  EXPECT_EQ(ReadFileBytes(file, bytes, sizeof(bytes)), 3u);
  EXPECT_EQ(bytes[2], 3);
  CloseFile(file);

  // A named pipe would block a reader until someone writes; it must be refused at once instead.
  EXPECT_EQ(OpenFileForReading("pipe.dat"), 0u);
  EXPECT_EQ(OpenFileForReading("folder.dat"), 0u);
  EXPECT_EQ(OpenFileForReading("missing.dat"), 0u);
  EXPECT_EQ(OpenFileForReading(""), 0u);
  EXPECT_EQ(OpenFileForReading(nullptr), 0u);
}

// A tool's input may be as large as its limit and not a byte larger, judged by the size on record and again by
// what is read.
TEST(PosixFiles, AnInputOfExactlyItsLimitIsReadAndOneByteMoreIsNot) {
  test::ScopedTempDir dir;
  test::WriteText("hundred.txt", std::string(100, 'a'));
  test::WriteText("empty.txt", "");
  const struct {
    const char* path;
    uint64_t limit;
    InputFileResult result;
    size_t size;
  } cases[] = {
      {"hundred.txt", 101, InputFileResult::Read, 100},  {"hundred.txt", 100, InputFileResult::Read, 100},
      {"hundred.txt", 99, InputFileResult::TooLarge, 0}, {"hundred.txt", 0, InputFileResult::TooLarge, 0},
      {"empty.txt", 0, InputFileResult::Read, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " within " + std::to_string(c.limit));
    std::string bytes = "left over";
    EXPECT_EQ(ReadInputFile(c.path, c.limit, bytes), c.result);
    EXPECT_EQ(bytes.size(), c.size);
  }
}

}  // namespace
}  // namespace tavik
