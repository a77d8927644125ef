// PNG images whose header promises more than any texture needs: refused from the header, before a pixel is
// decoded, and chunks that claim gigabytes refused before they are allocated.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "level_file_builder.h"
#include "png/png_image.h"
#include "tool_run.h"

namespace tavik::test {
namespace {

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char c : bytes) {
    crc ^= static_cast<uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string BigEndian(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// One chunk; declaredLength stands in the length field whatever the data is.
std::string Chunk(const std::string& type, const std::string& data, uint32_t declaredLength) {
  return BigEndian(declaredLength) + type + data + BigEndian(Crc32(type + data));
}
std::string Chunk(const std::string& type, const std::string& data) {
  return Chunk(type, data, static_cast<uint32_t>(data.size()));
}

// An 8-bit RGB image of this declared size; its pixel data is a token few bytes (a zlib stream of nothing), which
// a reader that decodes before judging the size finds short.
std::string Png(uint32_t width, uint32_t height, const std::string& extraChunks = "") {
  std::string header = BigEndian(width) + BigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + extraChunks +
         Chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + Chunk("IEND", "");
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(PngLimits, TheDeclaredSizeIsJudgedBeforeAnyPixelIsDecoded) {
  ScopedTempDir dir;
  Write("huge.png", Png(16384, 16384));
  Write("wide.png", Png(0x7FFFFFFF, 1));
  png::Image image;
  std::string error;
  EXPECT_FALSE(png::ReadPng("huge.png", image, error));
  EXPECT_EQ(error, "is 16384 by 16384 pixels; at most 4096 by 4096 are read");
  EXPECT_EQ(image.Width, 16384);
  EXPECT_TRUE(image.Pixels.empty());
  EXPECT_FALSE(png::ReadPng("wide.png", image, error));
  EXPECT_TRUE(image.Pixels.empty());

  // tavik-pack takes 128 by 128 as it stands, or at most 4096 by 4096 to scale.
  ToolRun run = RunTool(TAVIK_PACK_PATH, "build huge.png -o p.bin");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "huge.png: is 16384 by 16384 pixels; a texture is 128 by 128 (--scale scales it)\n");
  run = RunTool(TAVIK_PACK_PATH, "build --scale huge.png -o p.bin");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "huge.png: is 16384 by 16384 pixels; at most 4096 by 4096 are read\n");
}

TEST(PngLimits, AChunkClaimingGigabytesIsRefusedBeforeItIsAllocated) {
  ScopedTempDir dir;
  // A text chunk that says it holds 2 GiB less a byte, in a file of a few dozen bytes.
  Write("text.png", Png(128, 128, Chunk("tEXt", "Comment\0x", 0x7FFFFFFF)));
  png::Image image;
  std::string error;
  EXPECT_FALSE(png::ReadPng("text.png", image, error));
  EXPECT_EQ(error, "is not a valid PNG image: a chunk claims 2147483647 bytes, more than the file holds");
  EXPECT_TRUE(image.Pixels.empty());
}

// Every structural fault is judged before a codec sees the file, in the same words on every system; none of them
// leaves a size in the image (only a size refusal does, for the tools' own message).
TEST(PngLimits, EachBrokenStructureIsNamedBeforeDecodingAndLeavesNoSize) {
  ScopedTempDir dir;
  const std::string signature("\x89PNG\r\n\x1a\n", 8);
  const std::string good = Png(4, 4);
  const std::string header = good.substr(8, 25);
  const std::string data = Chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
  const std::string end = Chunk("IEND", "");
  auto withHeader = [&](uint8_t depth, uint8_t colour, uint8_t interlace) {
    return Chunk("IHDR", BigEndian(4) + BigEndian(4) +
                             std::string{static_cast<char>(depth), static_cast<char>(colour), 0, 0,
                                         static_cast<char>(interlace)});
  };
  const struct {
    std::string Bytes;
    std::string Reason;
  } cases[] = {
      {"plain text", "is not a PNG image"},
      {signature, "is not a valid PNG image: the file ends before its end chunk (IEND)"},
      {signature + data + end, "is not a valid PNG image: its first chunk is not the header (IHDR)"},
      {signature + withHeader(3, 2, 0) + data + end,
       "is not a valid PNG image: its header gives colour type 2 with a sample depth of 3"},
      {signature + withHeader(8, 2, 2) + data + end,
       "is not a valid PNG image: its header names a compression, filter or interlace method PNG lacks"},
      {signature + header + data.substr(0, data.size() - 1) + "x" + end,
       "is not a valid PNG image: its IDAT chunk is damaged (the CRC does not match)"},
      {signature + header + end, "is not a valid PNG image: it holds no image data (IDAT)"},
      {signature + withHeader(8, 3, 0) + data + end,
       "is not a valid PNG image: it is a palette image without a palette (PLTE)"},
      {signature + header + header + data + end, "is not a valid PNG image: it has a second header (IHDR)"},
      {signature + header + data, "is not a valid PNG image: the file ends before its end chunk (IEND)"},
      // Sound in every chunk, but the pixel data is a stream of nothing: the codec's refusal, in one wording.
      {good, "is not a valid PNG image: its image data cannot be decoded"},
  };
  for (const auto& c : cases) {
    Write("case.png", c.Bytes);
    png::Image image;
    std::string error;
    EXPECT_FALSE(png::ReadPng("case.png", image, error)) << c.Reason;
    EXPECT_EQ(error, c.Reason);
    EXPECT_EQ(image.Width, 0) << c.Reason;
    EXPECT_EQ(image.Height, 0) << c.Reason;
    EXPECT_TRUE(image.Pixels.empty());
  }
}

}  // namespace
}  // namespace tavik::test
