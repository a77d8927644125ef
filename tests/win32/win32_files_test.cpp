// The Win32 file layer: backslash paths as the engine writes them, disk files only, and the sharing each open uses.
#include <gtest/gtest.h>

#include <filesystem>

#include "level_file_builder.h"
#include "platform/platform.h"

namespace tavik {
namespace {

class Win32Files : public ::testing::Test {
 protected:
  test::ScopedTempDir dir;
};

TEST_F(Win32Files, BackslashPathsReachTheFileAndOnlyFilesOpen) {
  std::filesystem::create_directories("assets/sub");
  ASSERT_TRUE(test::WriteBytes("assets/sub/a.dat", {1, 2, 3}));
  std::filesystem::create_directories("folder.dat");

  PlatformHandle file = OpenFileForReading("assets\\sub\\a.dat");
  ASSERT_NE(file, 0u);
  EXPECT_EQ(FileSizeOf(file), 3);
  uint8_t bytes[8] = {};
  EXPECT_EQ(ReadFileBytes(file, bytes, sizeof(bytes)), 3u);
  EXPECT_EQ(bytes[2], 3);
  EXPECT_EQ(ReadFileBytes(file, bytes, sizeof(bytes)), 0u);
  CloseFile(file);

  EXPECT_EQ(OpenFileForReading("folder.dat"), 0u);
  EXPECT_EQ(OpenFileForReading("missing.dat"), 0u);
  EXPECT_EQ(OpenFileForReading("assets\\missing\\a.dat"), 0u);
  EXPECT_EQ(OpenFileForReading(""), 0u);
  EXPECT_EQ(OpenFileForReading(nullptr), 0u);
  EXPECT_EQ(FileSizeOf(0), -1);
  EXPECT_EQ(ReadFileBytes(0, bytes, sizeof(bytes)), 0u);
}

// Readers share with readers only; the screenshot writer shares with nobody, so a half-written file is never read.
TEST_F(Win32Files, ReadersShareWithReadersAndTheWriterWithNobody) {
  ASSERT_TRUE(test::WriteBytes("level.dat", {9, 9}));
  PlatformHandle first = OpenFileForReading("level.dat");
  ASSERT_NE(first, 0u);
  PlatformHandle second = OpenFileForReading("level.dat");
  EXPECT_NE(second, 0u);
  EXPECT_EQ(CreateFileForWriting("level.dat"), 0u) << "a file being read must not be truncated under its reader";
  CloseFile(second);
  CloseFile(first);

  PlatformHandle writer = CreateFileForWriting("shot.bmp");
  ASSERT_NE(writer, 0u);
  const uint8_t data[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(WriteFileBytes(writer, data, sizeof(data)), 5u);
  EXPECT_EQ(OpenFileForReading("shot.bmp"), 0u);
  CloseFile(writer);
  PlatformHandle reader = OpenFileForReading("shot.bmp");
  ASSERT_NE(reader, 0u);
  EXPECT_EQ(FileSizeOf(reader), 5);
  CloseFile(reader);
}

TEST_F(Win32Files, WritingTruncatesAnOlderFile) {
  ASSERT_TRUE(test::WriteBytes("shot.bmp", std::vector<uint8_t>(100, 7)));
  PlatformHandle writer = CreateFileForWriting(".\\shot.bmp");
  ASSERT_NE(writer, 0u);
  const uint8_t data[2] = {1, 2};
  EXPECT_EQ(WriteFileBytes(writer, data, sizeof(data)), 2u);
  CloseFile(writer);
  EXPECT_EQ(std::filesystem::file_size("shot.bmp"), 2u);
  EXPECT_EQ(CreateFileForWriting("no\\such\\folder\\shot.bmp"), 0u);
}

}  // namespace
}  // namespace tavik
