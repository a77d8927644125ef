// tavik-pack, the real program: packs built from PNG images load into the engine as those images, and back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "level_file_builder.h"
#include "png/png_image.h"
#include "tool_run.h"
#include "world/texture_pack.h"
#include "world/textures.h"
#include "world_fixture.h"

namespace tavik::test {
namespace {

ToolRun Pack(const std::string& arguments) { return RunTool(TAVIK_PACK_PATH, arguments); }

// A picture that tells every texel apart: red from u, green from v, blue from the image's number.
std::vector<uint32_t> Picture(int32_t width, int32_t height, uint32_t number) {
  // Row by row, one 0x00RRGGBB word to a pixel: pixel (9, 5) of image 1 is 0x120A01. Width and
  // height may not exceed 128, since 2 * 128 no longer fits in a colour's byte and would run into
  // the next one.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x)
      pixels[y * width + x] = (uint32_t(x * 2) << 16) | (uint32_t(y * 2) << 8) | number;
  }
  return pixels;
}

void WriteImage(const std::string& path, int32_t width, int32_t height, uint32_t number) {
  std::string error;
  // A failed ASSERT returns from this helper only; the calling test goes on. The temporary picture
  // lives until WritePng has returned, so its pointer stays valid for the call.
  ASSERT_TRUE(png::WritePng(path, width, height, Picture(width, height, number).data(), error)) << error;
}

TEST(TavikPackTest, APackOfImagesLoadsIntoTheEngineAsThoseImagesAndExtractsBack) {
  ScopedTempDir dir;
  WriteImage("a.png", 128, 128, 7);
  WriteImage("b.png", 128, 128, 9);
  std::filesystem::create_directories("assets/textures");
  ToolRun run = Pack("build a.png b.png -o assets/textures/texturepack.bin");
  ASSERT_EQ(run.Status, 0) << run.Out;
  EXPECT_EQ(run.Out, "assets/textures/texturepack.bin: texture pack, version 1, 2 textures\n");

  auto world = MakeWorld();
  // The bank is filled before the pack is loaded, so that slot 2 has known content to compare with
  // afterwards.
  BuildDefaultTextures(world->Textures);
  const Texture untouched = world->Textures.Slots[2];
  ASSERT_TRUE(LoadTexturePackFile(world->Textures, world->PackStaging, kTexturePackPath));
  // Images take slots in the order of the command line: a.png, number 7, goes to slot 0 and b.png,
  // number 9, to slot 1.
  for (uint32_t slot = 0; slot < 2; ++slot) {
    std::vector<uint32_t> expected = Picture(128, 128, slot == 0 ? 7 : 9);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), world->Textures.Slots[slot].Texels)) << slot;
  }
  // A pack of two images must leave the third slot as it was, byte for byte.
  EXPECT_EQ(std::memcmp(&world->Textures.Slots[2], &untouched, sizeof(Texture)), 0);

  run = Pack("extract assets/textures/texturepack.bin out");
  ASSERT_EQ(run.Status, 0) << run.Out;
  png::Image image;
  std::string error;
  ASSERT_TRUE(png::ReadPng("out/slot-01.png", image, error)) << error;
  EXPECT_EQ(image.Pixels, Picture(128, 128, 9));
  // Extracting writes one file for each texture in the pack, not for each slot of the engine's
  // bank.
  EXPECT_FALSE(std::filesystem::exists("out/slot-02.png"));

  // The built-in bank, as the engine generates it, for packs that change only some slots.
  run = Pack("extract --built-in builtin");
  ASSERT_EQ(run.Status, 0) << run.Out;
  // Slots 0 and 1 still hold the pack's images, so the bank is generated again before it serves as
  // the reference.
  BuildDefaultTextures(world->Textures);
  // One slot below ten and one above, because file names pad the number to two digits: slot-05.png
  // and slot-11.png.
  for (int32_t slot : {5, 11}) {
    ASSERT_TRUE(png::ReadPng("builtin/slot-" + std::string(slot < 10 ? "0" : "") + std::to_string(slot) + ".png", image,
                             error));
    EXPECT_TRUE(std::equal(image.Pixels.begin(), image.Pixels.end(), world->Textures.Slots[slot].Texels)) << slot;
  }
  ASSERT_TRUE(png::ReadPng("builtin/portal.png", image, error));
  EXPECT_EQ(image.Pixels[0], 0x484852u);
}

TEST(TavikPackTest, OtherSizesAreRefusedAndScaledOnlyWhenAsked) {
  ScopedTempDir dir;
  // The two sides need different factors, 2 across and 4 down, so a mix-up of the axes would show
  // in the texels checked below.
  WriteImage("small.png", 64, 32, 1);
  ToolRun run = Pack("build small.png -o pack.bin");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "small.png: is 64 by 32 pixels; a texture is 128 by 128 (--scale scales it)\n");
  // A refused build must leave no pack behind.
  EXPECT_FALSE(std::filesystem::exists("pack.bin"));

  run = Pack("build --scale small.png -o pack.bin");
  ASSERT_EQ(run.Status, 0) << run.Out;
  run = Pack("extract pack.bin out");
  ASSERT_EQ(run.Status, 0) << run.Out;
  png::Image image;
  std::string error;
  ASSERT_TRUE(png::ReadPng("out/slot-00.png", image, error)) << error;
  // Nearest pixel: texel (u, v) comes from pixel (u / 2, v / 4).
  EXPECT_EQ(image.Pixels[127 * 128 + 127], Picture(64, 32, 1)[31 * 64 + 63]);
  // The divisions drop the remainder: texel (9, 5) comes from pixel (4, 1), since 9 / 2 is 4 and 5
  // / 4 is 1. Its value is 0x080201.
  EXPECT_EQ(image.Pixels[5 * 128 + 9], Picture(64, 32, 1)[1 * 64 + 4]);
}

TEST(TavikPackTest, RefusesWhatIsNoPackOrNoImage) {
  ScopedTempDir dir;
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // tool opens the file.
  std::ofstream("fake.png") << "not an image at all";
  WriteImage("a.png", 128, 128, 1);
  // Status 1 means a file was at fault, 2 that the command line was. Seventeen images count as the
  // latter, although each of them is sound. Out holds only the start of the expected output.
  struct Case {
    const char* Arguments;
    int Status;
    const char* Out;
  } cases[] = {
      {"build fake.png -o p.bin", 1, "fake.png: is not a PNG image\n"},
      {"build missing.png -o p.bin", 1, "missing.png: cannot be opened\n"},
      {"build a.png", 2, "tavik-pack: build needs -o PACK\n"},
      {"extract a.png out", 1, "a.png: rejected: "},
      {"extract", 2, "tavik-pack: expected build"},
      {"--wrong", 2, "tavik-pack: unknown option --wrong\n"},
      {"build a.png a.png a.png a.png a.png a.png a.png a.png a.png a.png a.png a.png a.png a.png a.png a.png a.png "
       "-o p.bin",
       2, "tavik-pack: a pack holds 1 to 16 images; 17 given\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    ToolRun run = Pack(c.Arguments);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Out.rfind(c.Out, 0), 0u) << run.Out;
    // Checked after every case, so a pack left by one refusal cannot go unnoticed behind the next.
    EXPECT_FALSE(std::filesystem::exists("p.bin"));
  }
  EXPECT_EQ(Pack("--help").Status, 0);
}

}  // namespace
}  // namespace tavik::test
