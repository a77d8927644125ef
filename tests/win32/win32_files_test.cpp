// The Win32 file layer: backslash paths as the engine writes them, disk files only, and the sharing each open uses.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "level_file_builder.h"
#include "platform/platform.h"
#include "platform/win32/device_names.h"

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

// Readers share with readers only, so a file that is being read is never replaced under its reader: the writer
// turns it away at once, before any work, naming the sharing violation. The writer's temporary file can be read
// by name (the tools have the engine's loader judge it) but neither written, deleted nor renamed by anyone else.
TEST_F(Win32Files, ReadersShareWithReadersAndTheWriterLetsOthersOnlyRead) {
  ASSERT_TRUE(test::WriteBytes("level.dat", {9, 9}));
  PlatformHandle first = OpenFileForReading("level.dat");
  ASSERT_NE(first, 0u);
  PlatformHandle second = OpenFileForReading("level.dat");
  EXPECT_NE(second, 0u);
  OutputFile busy;
  EXPECT_FALSE(BeginOutputFile(busy, "level.dat", 0)) << "a file being read must not be replaced under its reader";
  EXPECT_NE(std::strstr(busy.Reason, "a sharing violation"), nullptr) << busy.Reason;
  EXPECT_EQ(busy.ScratchPath[0], 0);
  CloseFile(second);
  CloseFile(first);
  EXPECT_EQ(std::filesystem::file_size("level.dat"), 2u);

  OutputFile judged;
  ASSERT_TRUE(BeginOutputFile(judged, "judged.dat", 0));
  const uint8_t data[5] = {1, 2, 3, 4, 5};
  EXPECT_TRUE(WriteOutputBytes(judged, data, 2));
  PlatformHandle judge = OpenFileForReading(judged.ScratchPath);
  ASSERT_NE(judge, 0u) << "the temporary file is readable by name";
  EXPECT_EQ(FileSizeOf(judge), 2);
  CloseFile(judge);
  std::error_code error;
  EXPECT_FALSE(std::filesystem::remove(judged.ScratchPath, error));
  std::filesystem::rename(judged.ScratchPath, "moved.dat", error);
  EXPECT_TRUE(error) << "nobody else renames the temporary file";
  EXPECT_TRUE(WriteOutputBytes(judged, data + 2, 3));
  EXPECT_TRUE(FinishOutputFile(judged)) << judged.Reason;
  EXPECT_EQ(std::filesystem::file_size("judged.dat"), 5u);

  OutputFile writer;
  ASSERT_TRUE(BeginOutputFile(writer, "shot.bmp", 0));
  EXPECT_TRUE(WriteOutputBytes(writer, data, sizeof(data)));
  EXPECT_FALSE(std::filesystem::exists("shot.bmp")) << "nothing shows under the output's name before it is whole";
  EXPECT_TRUE(FinishOutputFile(writer)) << writer.Reason;
  PlatformHandle reader = OpenFileForReading("shot.bmp");
  ASSERT_NE(reader, 0u);
  EXPECT_EQ(FileSizeOf(reader), 5);
  CloseFile(reader);
}

TEST_F(Win32Files, TheWriterReplacesAnOlderFileWholeAndLeavesOthersAlone) {
  ASSERT_TRUE(test::WriteBytes("shot.bmp", std::vector<uint8_t>(100, 7)));
  ASSERT_TRUE(test::WriteBytes("shot.bmp.tmp", {4}));  // somebody's file of the name a fixed scheme would take
  OutputFile writer;
  ASSERT_TRUE(BeginOutputFile(writer, ".\\shot.bmp", kOutputDurable));
  const uint8_t data[2] = {1, 2};
  EXPECT_TRUE(WriteOutputBytes(writer, data, sizeof(data)));
  EXPECT_TRUE(FinishOutputFile(writer)) << writer.Reason;
  EXPECT_EQ(std::filesystem::file_size("shot.bmp"), 2u);
  EXPECT_EQ(std::filesystem::file_size("shot.bmp.tmp"), 1u);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2u) << "no temporary file is left behind";

  OutputFile nowhere;
  EXPECT_FALSE(BeginOutputFile(nowhere, "no\\such\\folder\\shot.bmp", 0));
  EXPECT_NE(nowhere.Reason[0], 0);
  OutputFile folder;
  std::filesystem::create_directories("shots");
  EXPECT_FALSE(BeginOutputFile(folder, "shots", kOutputStreams));
  EXPECT_STREQ(folder.Reason, "is a folder");
}

// NUL is a device: the game never writes it, the tools write straight to it and replace nothing.
TEST_F(Win32Files, ADeviceIsWrittenStraightOnlyWhenAskedFor) {
  OutputFile game;
  EXPECT_FALSE(BeginOutputFile(game, "NUL", 0));
  OutputFile tool;
  ASSERT_TRUE(BeginOutputFile(tool, "NUL", kOutputStreams)) << tool.Reason;
  EXPECT_TRUE(tool.Straight);
  const uint8_t data[3] = {1, 2, 3};
  EXPECT_TRUE(WriteOutputBytes(tool, data, sizeof(data)));
  EXPECT_TRUE(FinishOutputFile(tool)) << tool.Reason;
}

TEST_F(Win32Files, NamesOfOneFileAreKnownForOne) {
  ASSERT_TRUE(test::WriteBytes("a.txt", {1}));
  ASSERT_TRUE(test::WriteBytes("b.txt", {1}));
  EXPECT_TRUE(NamesSameFile("a.txt", ".\\a.txt"));
  EXPECT_FALSE(NamesSameFile("a.txt", "b.txt"));
  EXPECT_FALSE(NamesSameFile("a.txt", "missing.txt"));
}

// The names Windows keeps for devices in every folder, with any extension and trailing spaces, and the names that
// merely start like them.
TEST(Win32DeviceNames, DevicesAreKnownByTheirBaseName) {
  for (const char* device : {"NUL", "nul", "NUL.dat", "con", "CON.txt", "aux", "PRN", "COM1", "com9.png", "LPT1",
                             "lpt9.dat", "Lpt9 .dat", "C:\\levels\\NUL.dat", "out/COM1", "NUL:"}) {
    EXPECT_TRUE(win32::IsDeviceName(device)) << device;
  }
  for (const char* file :
       {"NULL", "nul1", "CONFIG.txt", "COM0", "COM10", "LPT", "COMA", "level.dat", "NUL\\x.dat", "my nul.dat", ""}) {
    EXPECT_FALSE(win32::IsDeviceName(file)) << file;
  }
}

}  // namespace
}  // namespace tavik
