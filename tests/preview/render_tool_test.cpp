// tavik-render, the real program: exit statuses, PNG and BMP files holding exactly the engine's frame, contact
// sheets, the texture pack beside the level, and the loader's reason for a refused level.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "level_file_builder.h"
#include "preview_fixture.h"
#include "tool_run.h"
#include "world/level_file.h"

namespace tavik {
namespace {

using test::LevelFileBuilder;
using test::PreviewView;
using test::ToolRun;

// For the error_code forms of std::filesystem: the suite has no exceptions, and a throwing form would abort it.
std::error_code ignored;

ToolRun RunRender(const std::string& arguments) { return test::RunTool(TAVIK_RENDER_PATH, arguments); }

// Rows lie Width pixels apart with no padding, so pixel (x, y) is at y * Width + x.
struct Picture {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Pixels;  // 0x00RRGGBB, top row first
  // The frame of one tile of a contact sheet, 4 tiles a row with 2-pixel gaps.
  std::vector<uint32_t> Tile(int32_t index) const {
    // Reads from the sheet with the sheet's own Width as the stride and writes with kScreenWidth.
    // Tile 5, for example, is in column 1 of row 1, so it starts at x kScreenWidth + 2 and y
    // kScreenHeight + 2. Nothing is bounds-checked: the caller must have asserted the sheet's size
    // first.
    std::vector<uint32_t> tile(kPixelCount);
    int32_t left = (index % 4) * (kScreenWidth + 2), top = (index / 4) * (kScreenHeight + 2);
    for (int32_t y = 0; y < kScreenHeight; ++y) {
      for (int32_t x = 0; x < kScreenWidth; ++x) tile[y * kScreenWidth + x] = Pixels[(top + y) * Width + left + x];
    }
    return tile;
  }
};

// Uses libpng's simplified interface, in which the first call reads the header and the second
// decodes in the format set between them. On failure the picture may already have its size but no
// usable pixels, so callers must stop on false.
bool ReadPng(const std::string& path, Picture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  // libpng refuses an image structure whose version is not set, and the rest of it must be zero
  // beforehand.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;  // little-endian words 0xAARRGGBB
  picture.Width = static_cast<int32_t>(image.width);
  picture.Height = static_cast<int32_t>(image.height);
  picture.Pixels.resize(static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height));
  // The row stride of 0 means rows packed tightly from the top, which matches the size given to
  // Pixels.
  if (!png_image_finish_read(&image, nullptr, picture.Pixels.data(), 0, nullptr)) return false;
  // Alpha is dropped because FramesEqual compares whole words: an opaque 0xFF406080 becomes
  // 0x406080.
  for (uint32_t& pixel : picture.Pixels) pixel &= 0xFFFFFF;
  return true;
}

// The 54 bytes are the 14-byte file header and the 40-byte info header; width is at offset 18 and
// height at 22, copied out with memcpy because those offsets are not aligned in a string. Unlike
// ReadPng, the fourth byte of each pixel is kept, so a comparison covers it too.
bool ReadBmp(const std::string& path, Picture& picture) {
  std::string bytes = test::ReadText(path);
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  int32_t width = 0, height = 0;
  std::memcpy(&width, bytes.data() + 18, 4);
  std::memcpy(&height, bytes.data() + 22, 4);
  // Top-down, as the engine's screenshot is.
  if (height >= 0 || bytes.size() != 54 + static_cast<size_t>(width) * static_cast<size_t>(-height) * 4) return false;
  picture.Width = width;
  picture.Height = -height;
  picture.Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(-height));
  std::memcpy(picture.Pixels.data(), bytes.data() + 54, picture.Pixels.size() * 4);
  return true;
}

// The frame the game draws in-process for the same file, camera and tick, with the textures given.
std::unique_ptr<WorldState> Reference(const std::string& level, const PreviewView* at, int32_t mode, uint32_t tick,
                                      const TextureBank* textures = nullptr) {
  // A null camera means the level's own player start, and a mode of -1 keeps the level's own
  // lighting mode. Both are read after LoadLevel, since only then does the world hold the level's
  // values.
  auto w = std::make_unique<WorldState>();
  BuildViewTables(w->Tables);
  BuildDefaultTextures(w->Textures);
  if (textures != nullptr) {
    for (int32_t slot = 0; slot < kTextureSlots; ++slot) w->Textures.Slots[slot] = textures->Slots[slot];
  }
  // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void. After a
  // failed load the case is marked as failed but drawing still goes on.
  EXPECT_TRUE(LoadLevel(*w, level.c_str(), -1, -1, 0));
  if (mode >= 0) w->Lighting.Settings.Mode = mode;
  PreviewView view = at != nullptr ? *at : PreviewView{w->Player.X, w->Player.Y, w->Player.Angle};
  // The tick argument always wins over the one in the view, whose default is 1.
  view.Tick = tick;
  test::DrawReferenceFrame(*w, view);
  return w;
}

// GoogleTest makes a new fixture for each case, so each starts with its own folder and a newly
// written room.dat. The cases name the level by relative path to the tool and by the full path in
// room to Reference, and both must lead to the same file.
class RenderTool : public ::testing::Test {
 protected:
  void SetUp() override {
    LevelFileBuilder level(5);
    level.SetCell(6, 2, 3);
    level.SetCell(6, 3, 8);
    level.SetCell(4, 4, 5);
    level.SetCell(3, 1, 13);
    level.AddObject(330, 200, 11);
    level.AddLight(250, 200);
    level.Lighting[0] = 1;
    level.CeilingColour = 0x403020;
    // A gradient that starts again every 64 entries, from 0x406080 up to 0xBE9F80 at 63. No
    // channel overflows into the next, and entries of different colour make a misplaced lightmap
    // show in the frame.
    for (int32_t i = 0; i < kCellCount; ++i) level.Lightmap[i] = 0x406080 + static_cast<uint32_t>(i & 63) * 0x020100;
    ASSERT_TRUE(level.WriteTo(dir.Path() + "/room.dat"));
    room = dir.Path() + "/room.dat";
  }
  test::ScopedTempDir dir;
  std::string room;
};

TEST_F(RenderTool, PngHoldsTheEnginesFrameFromTheLevelsStart) {
  ToolRun run = RunRender("room.dat --out frame.png");
  ASSERT_EQ(run.Status, 0) << run.Out;
  Picture picture;
  ASSERT_TRUE(ReadPng("frame.png", picture));
  // The size must be asserted before the comparison, since FramesEqual reads up to kPixelCount
  // pixels whatever the vector holds.
  ASSERT_EQ(picture.Width, kScreenWidth);
  ASSERT_EQ(picture.Height, kScreenHeight);
  auto reference = Reference(room, nullptr, -1, 0);
  EXPECT_TRUE(test::FramesEqual(reference->Frame.Pixels, picture.Pixels.data()));
}

TEST_F(RenderTool, BmpWithCameraModeAndTickGiven) {
  // The extension is in capitals on purpose of the check: ReadBmp tests the file's own signature,
  // so a PNG written under this name would fail.
  ToolRun run = RunRender("room.dat --at 200,300,600 --mode 2 --tick 77 --out frame.BMP");
  ASSERT_EQ(run.Status, 0) << run.Out;
  Picture picture;
  ASSERT_TRUE(ReadBmp("frame.BMP", picture));
  ASSERT_EQ(picture.Width, kScreenWidth);
  PreviewView at{200, 300, 600};
  auto reference = Reference(room, &at, 2, 77);
  EXPECT_TRUE(test::FramesEqual(reference->Frame.Pixels, picture.Pixels.data()));
}

TEST_F(RenderTool, DefaultOutputIsTheLevelsNameAsPngHere) {
  std::filesystem::create_directories("out", ignored);
  ToolRun run = RunRender("'" + room + "'");
  ASSERT_EQ(run.Status, 0) << run.Out;
  EXPECT_TRUE(std::filesystem::exists("room.png", ignored));
}

TEST_F(RenderTool, ViewsTurnAFullCircleIntoOneContactSheet) {
  ToolRun run = RunRender("room.dat --views 6 --mode 0 --at 600,500,10 --out sheet.png");
  ASSERT_EQ(run.Status, 0) << run.Out;
  Picture sheet;
  ASSERT_TRUE(ReadPng("sheet.png", sheet));
  // Six views at four a row need two rows: four tiles and three gaps across, two tiles and one gap
  // down.
  ASSERT_EQ(sheet.Width, 4 * kScreenWidth + 3 * 2);
  ASSERT_EQ(sheet.Height, 2 * kScreenHeight + 2);
  for (int32_t i = 0; i < 6; ++i) {
    // A full circle is 512 steps. Multiplying before dividing spreads the rounding: the angles are
    // 10, 95, 180, 266, 351 and 436, while a fixed step of 512 / 6 = 85 would give 265 for the
    // fourth.
    PreviewView at{600, 500, 10 + i * 512 / 6};
    auto reference = Reference(room, &at, 0, 0);
    EXPECT_TRUE(test::FramesEqual(reference->Frame.Pixels, sheet.Tile(i).data())) << "view " << i;
  }
  // Six views leave the last two places of the second row empty; the final one must be black.
  std::vector<uint32_t> black(kPixelCount, 0);
  EXPECT_TRUE(test::FramesEqual(black.data(), sheet.Tile(7).data()));
  EXPECT_EQ(sheet.Pixels[kScreenWidth], 0u);  // the gap after the first tile
}

// Builds a pack of count textures, each in one flat colour whose red is 0x20 above the one before:
// 0x10A040, 0x30A040, 0x50A040, 0x70A040. Texels are written low byte first, so 0x30A040 becomes
// 40 A0 30 00. Only the low byte of count goes into the header, so count must stay below 256.
std::vector<uint8_t> FlatPack(uint16_t count, uint32_t colour) {
  std::vector<uint8_t> bytes = {'T', 'V', 'T', 'X', 1, 0, static_cast<uint8_t>(count), 0};
  for (int32_t i = 0; i < count * kTexelsPerTexture; ++i) {
    uint32_t c = colour + static_cast<uint32_t>(i / kTexelsPerTexture) * 0x200000;
    for (int32_t b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(c >> (8 * b)));
  }
  return bytes;
}

TEST_F(RenderTool, TakesTheTexturePackBesideTheLevel) {
  std::filesystem::create_directories("textures", ignored);
  ASSERT_TRUE(test::WriteBytes("textures/texturepack.bin", FlatPack(4, 0x10A040)));
  ToolRun run = RunRender("room.dat --mode 0 --out packed.png");
  ASSERT_EQ(run.Status, 0) << run.Out;
  Picture picture;
  ASSERT_TRUE(ReadPng("packed.png", picture));
  auto bank = std::make_unique<WorldState>();
  BuildDefaultTextures(bank->Textures);
  // The expected bank repeats FlatPack's colours in the first four slots and keeps the generated
  // textures in the others, as a pack of four should leave them.
  for (int32_t slot = 0; slot < 4; ++slot) {
    for (uint32_t& texel : bank->Textures.Slots[slot].Texels) texel = 0x10A040 + static_cast<uint32_t>(slot) * 0x200000;
  }
  auto reference = Reference(room, nullptr, 0, 0, &bank->Textures);
  EXPECT_TRUE(test::FramesEqual(reference->Frame.Pixels, picture.Pixels.data()));
  // Guards the check above: if no packed texture were in sight from the start position, both
  // references would be alike and the match would prove nothing.
  auto generated = Reference(room, nullptr, 0, 0);
  EXPECT_FALSE(test::FramesEqual(generated->Frame.Pixels, picture.Pixels.data()));
}

TEST_F(RenderTool, RefusedPackIsNamedAndTheGeneratedTexturesDrawn) {
  std::filesystem::create_directories("textures", ignored);
  std::vector<uint8_t> pack = FlatPack(2, 0x10A040);
  // One byte short, so the data no longer fills the two textures the header announces. The refusal
  // must not be fatal: the status stays 0, and the frame must match one drawn without a pack.
  pack.pop_back();
  ASSERT_TRUE(test::WriteBytes("textures/texturepack.bin", pack));
  ToolRun run = RunRender("room.dat --mode 0 --out plain.png");
  ASSERT_EQ(run.Status, 0) << run.Out;
  EXPECT_NE(run.Out.find("texturepack.bin: rejected"), std::string::npos) << run.Out;
  Picture picture;
  ASSERT_TRUE(ReadPng("plain.png", picture));
  auto generated = Reference(room, nullptr, 0, 0);
  EXPECT_TRUE(test::FramesEqual(generated->Frame.Pixels, picture.Pixels.data()));
}

TEST_F(RenderTool, RefusedLevelGivesTheLoadersReasonAndStatus1) {
  LevelFileBuilder bad(5);
  bad.SetCell(9, 9, 16);
  ASSERT_TRUE(bad.WriteTo("bad.dat"));
  auto scratch = std::make_unique<WorldState>();
  LoadReport report;
  // The loader is run here on the same file to get its report, so the expected words follow the
  // loader's own text instead of a copy that could fall out of step.
  ASSERT_FALSE(ReadLevelFile(scratch->Staging, "bad.dat", -1, -1, 0, &report));
  char words[256];
  DescribeLoadReport(report, words, sizeof(words));

  ToolRun run = RunRender("bad.dat --out bad.png");
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Out.find(std::string("bad.dat: rejected: ") + words), std::string::npos) << run.Out;
  // A refused level must not leave a picture behind.
  EXPECT_FALSE(std::filesystem::exists("bad.png", ignored));
}

// An engine that answers two frame requests and is then killed by a signal, as a crash would end it: the message
// names the signal and how many of the views were drawn. The stand-in speaks the link itself: it waits for the
// request word, answers FrameDone, and kills itself at the third request.
TEST_F(RenderTool, AnEngineKilledPartWayIsNamedWithItsSignalAndTheViewsDrawn) {
  // The script reads and writes the block's command word at byte 8, where 1 is the request and 2
  // is FrameDone. It draws nothing. The stream is a temporary, so the file is closed by the end of
  // the statement; Linux will not execute a file that is still open for writing.
  std::ofstream("dies.py") << "#!/usr/bin/env python3\n"
                              "import mmap, os, signal, struct, sys, time\n"
                              "name = sys.argv[1][len('--preview:'):]\n"
                              "fd = os.open('/dev/shm/' + name, os.O_RDWR)\n"
                              "block = mmap.mmap(fd, 16)\n"
                              "answered = 0\n"
                              "while True:\n"
                              "    if struct.unpack_from('<I', block, 8)[0] == 1:\n"
                              "        if answered == 2:\n"
                              "            os.kill(os.getpid(), signal.SIGKILL)\n"
                              "        struct.pack_into('<I', block, 8, 2)\n"
                              "        answered += 1\n"
                              "    time.sleep(0.001)\n";
  std::filesystem::permissions("dies.py", std::filesystem::perms::owner_all);
  ToolRun run = RunRender("room.dat --views 4 --engine ./dies.py");
  EXPECT_EQ(run.Status, 1) << run.Out;
  // The whole output is compared, so an extra line would fail too. The count is 2 because the
  // third request was seen but not answered.
  EXPECT_EQ(run.Out, "tavik-render: the engine ./dies.py was killed by signal 9 (Killed) after drawing 2 of 4 views\n");
  // The other way to end: a normal exit with no request answered, which must be told by its exit
  // code and not as a signal.
  std::ofstream("quits.py") << "#!/bin/sh\nexit 5\n";
  std::filesystem::permissions("quits.py", std::filesystem::perms::owner_all);
  run = RunRender("room.dat --engine ./quits.py");
  EXPECT_EQ(run.Out, "tavik-render: the engine ./quits.py ended with exit code 5 before drawing\n");
}

// Says is a part of the output that must appear, not the whole of it.
struct UsageCase {
  const char* Arguments;
  int Status;
  const char* Says;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << "tavik-render " << c.Arguments; }

// Takes WithParamInterface because TestWithParam would bring in a second ::testing::Test base
// beside the fixture's. The fixture is needed so that room.dat exists and the argument under test
// is what fails.
class RenderToolUsage : public RenderTool, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(RenderToolUsage, ExitStatusAndMessage) {
  ToolRun run = RunRender(GetParam().Arguments);
  EXPECT_EQ(run.Status, GetParam().Status) << run.Out;
  EXPECT_NE(run.Out.find(GetParam().Says), std::string::npos) << run.Out;
}

// Status 2 stands for a command line that cannot be accepted, status 1 for a level or engine that
// cannot be used. After "--" a name starting with a dash is taken as the level, so -odd.dat gets
// as far as the loader and is refused there, not reported as an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderToolUsage,
    ::testing::Values(UsageCase{"--help", 0, "usage: tavik-render"}, UsageCase{"", 2, "no level named"},
                      UsageCase{"room.dat --mode 3", 2, "--mode"}, UsageCase{"room.dat --views 0", 2, "--views"},
                      UsageCase{"room.dat --views 65", 2, "--views"}, UsageCase{"room.dat --at 2048,0,0", 2, "--at"},
                      UsageCase{"room.dat --at 1,2", 2, "--at"}, UsageCase{"room.dat --at 1,2,-3", 2, "--at"},
                      UsageCase{"room.dat --tick", 2, "missing value"}, UsageCase{"room.dat --out x.jpg", 2, ".png"},
                      UsageCase{"room.dat --bogus 1", 2, "unknown option"},
                      UsageCase{"room.dat other.dat", 2, "more than one level"},
                      UsageCase{"missing.dat", 1, "missing.dat: rejected:"},
                      UsageCase{"--out x.png -- -odd.dat", 1, "-odd.dat: rejected:"},
                      UsageCase{"room.dat --engine ./no-such-engine", 1, "no-such-engine"}));

}  // namespace
}  // namespace tavik
