// The POSIX file layer: backslash paths, and only regular files open for reading.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "level_file_builder.h"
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

}  // namespace
}  // namespace tavik
