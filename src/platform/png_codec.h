// For the tools (never the engine): PNG pixels through the system's own codec, the Windows Imaging Component on
// Windows and libpng on Linux (tools/png/libpng_codec.cpp). The caller reads and writes the files and judges a
// file's structure and size from its header first (tools/png/png_image.cpp), so that both systems refuse the same
// files for the same reasons; these only turn bytes into pixels and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavik {

// The width by height pixels of a checked PNG file's bytes as 8-bit RGBA, row 0 first, whatever its colour type
// and depth (16-bit samples keep their high byte); false when its image data cannot be decoded.
bool DecodePngPixels(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height, std::vector<uint8_t>& rgba);

// An 8-bit RGB PNG of width by height pixels of three bytes each, row 0 first; false with the reason.
bool EncodePngPixels(uint32_t width, uint32_t height, const uint8_t* rgb, std::vector<uint8_t>& encoded,
                     std::string& reason);

}  // namespace tavik
