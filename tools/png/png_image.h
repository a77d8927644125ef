// Reading and writing PNG images as 0x00RRGGBB pixels, for the tools, through the system's codec behind
// platform/png_codec.h (libpng on Linux, the Windows Imaging Component on Windows).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavik::png {

struct Image {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Pixels;  // row 0 first, 0x00RRGGBB; see Alpha for transparency
  std::vector<uint8_t> Alpha;    // one byte per pixel, 255 where the file has no alpha channel
};

// The largest image a reader takes; a larger one is refused from its header, before its pixels are decoded.
struct PngLimits {
  int32_t MaxWidth = 4096;
  int32_t MaxHeight = 4096;
};

// Any PNG colour type and depth, converted to 8-bit RGB and alpha. The file is a regular file of at most
// input::kPngFileLimit bytes. False with a reason in plain words; an image refused for its size has the size its
// header declares in Width and Height, and no pixels.
bool ReadPng(const std::string& path, Image& image, std::string& error, const PngLimits& limits = {});
// An 8-bit RGB PNG of the pixels (the top byte of each is ignored), in memory, to be written whole.
bool EncodePng(int32_t width, int32_t height, const uint32_t* pixels, std::vector<uint8_t>& encoded,
               std::string& error);
// The same written whole as the file path through the tools' writer; false with the reason.
bool WritePng(const std::string& path, int32_t width, int32_t height, const uint32_t* pixels, std::string& error);

}  // namespace tavik::png
