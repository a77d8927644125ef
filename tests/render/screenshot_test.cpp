// The F12 screenshot file: its header, its size and the framebuffer bytes top row first.
#include "render/screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "world_fixture.h"

namespace tavik {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh directory of its own, since the file name is fixed.
class ScreenshotTest : public test::WorldTest {
 protected:
  // The working directory belongs to the whole process, so the old one is kept before the switch
  // and has to be put back after each test.
  void SetUp() override {
    WorldTest::SetUp();
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer; afterwards the
    // string holds the real directory name.
    std::string pattern = (fs::temp_directory_path() / "tavik-shot-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    previous = fs::current_path();
    fs::current_path(directory);
  }
  void TearDown() override {
    // Leave the directory first, so that it is no longer the working directory when it is removed.
    fs::current_path(previous);
    fs::remove_all(directory);
  }
  // A missing file yields an empty vector, which is why the tests assert the size before they
  // index into the bytes.
  static std::vector<uint8_t> ReadShot() {
    std::ifstream in("screenshot.bmp", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path directory;
  fs::path previous;
};

// Written out byte by byte rather than derived from kScreenshotHeader, so that a change to the
// header shows up as a mismatch.
constexpr uint8_t kExpectedHeader[54] = {
    0x42, 0x4D, 0x36, 0xB0, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00,
    0x40, 0x01, 0x00, 0x00, 0x10, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB0,
    0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

TEST_F(ScreenshotTest, HeaderIsTheTopDownBitmapRecord) {
  for (int32_t i = 0; i < kScreenshotHeaderSize; ++i) EXPECT_EQ(kScreenshotHeader[i], kExpectedHeader[i]) << i;
}

// The four corners and the start of the second row show up a flipped image, a mirrored row or a
// wrong row length.
TEST_F(ScreenshotTest, FileHoldsHeaderThenPixelsTopRowFirst) {
  const struct {
    int32_t x, y;
    uint32_t colour;
  } pixels[] = {{0, 0, 0x112233}, {319, 0, 0x445566}, {0, 1, 0x778899}, {0, 239, 0xAABBCC}, {319, 239, 0xDDEEFF}};
  for (const auto& p : pixels) W().Frame.Pixels[p.y * kScreenWidth + p.x] = p.colour;

  SaveScreenshot(W().Frame);
  const std::vector<uint8_t> file = ReadShot();
  ASSERT_EQ(file.size(), static_cast<size_t>(kScreenshotFileSize));
  EXPECT_TRUE(std::equal(kExpectedHeader, kExpectedHeader + 54, file.begin()));
  for (const auto& p : pixels) {
    // Four bytes per pixel after the 54 header bytes, lowest colour byte first: (0, 1) is pixel
    // 320, at byte 54 + 1280 = 1334.
    const size_t at = 54 + static_cast<size_t>(p.y * kScreenWidth + p.x) * 4;
    EXPECT_EQ(file[at + 0], p.colour & 0xFF) << p.x << "," << p.y << " blue";
    EXPECT_EQ(file[at + 1], (p.colour >> 8) & 0xFF) << p.x << "," << p.y << " green";
    EXPECT_EQ(file[at + 2], (p.colour >> 16) & 0xFF) << p.x << "," << p.y << " red";
    EXPECT_EQ(file[at + 3], 0) << p.x << "," << p.y;
  }
  EXPECT_EQ(file[54 + 4], 0);  // pixel (1, 0) was left black
}

TEST_F(ScreenshotTest, EachShotReplacesTheLastOne) {
  {
    // Longer than a screenshot, so a file overwritten without being truncated would fail the size
    // check. The inner scope closes the stream before the shot is taken.
    std::ofstream old("screenshot.bmp", std::ios::binary);
    old << std::string(400000, 'x');
  }
  W().Frame.Pixels[0] = 0x010203;
  SaveScreenshot(W().Frame);
  std::vector<uint8_t> file = ReadShot();
  ASSERT_EQ(file.size(), static_cast<size_t>(kScreenshotFileSize));
  EXPECT_EQ(file[54], 0x03);

  W().Frame.Pixels[0] = 0x0A0B0C;
  SaveScreenshot(W().Frame);
  file = ReadShot();
  ASSERT_EQ(file.size(), static_cast<size_t>(kScreenshotFileSize));
  EXPECT_EQ(file[54], 0x0C);
}

TEST_F(ScreenshotTest, AFileThatCannotBeCreatedIsSkipped) {
  // A directory of the same name makes opening the file for writing fail, whatever the user's
  // permissions.
  fs::create_directory("screenshot.bmp");
  SaveScreenshot(W().Frame);
  EXPECT_TRUE(fs::is_directory("screenshot.bmp"));
  EXPECT_TRUE(fs::is_empty("screenshot.bmp"));
}

}  // namespace
}  // namespace tavik
