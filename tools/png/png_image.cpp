// Reading and writing PNG images as 0x00RRGGBB pixels, for the tools: the file's structure and size judged here,
// the same on every system, the pixels decoded and encoded by the system's codec (platform/png_codec.h).
#include "png_image.h"

#include <cstring>

#include "input/read_input.h"
#include "output/tool_output.h"
#include "platform/png_codec.h"

namespace tavik::png {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The colour types and the sample depths each one takes.
bool DepthFitsColourType(uint8_t depth, uint8_t colourType) {
  switch (colourType) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

constexpr char kInvalid[] = "is not a valid PNG image: ";

// The whole chunk sequence, judged before any codec sees it: every length within the file (a reader would
// allocate what a length claims), the header first and sound, the critical chunks whole by their CRC, image data
// present and the end chunk reached. The size the header declares is judged against the limits at once.
bool CheckStructure(const std::string& file, Image& image, uint32_t& width, uint32_t& height, const PngLimits& limits,
                    std::string& error) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  if (file.size() < 8 || std::memcmp(bytes, kSignature, 8) != 0) {
    error = "is not a PNG image";
    return false;
  }
  bool headerSeen = false, paletteSeen = false, dataSeen = false;
  uint8_t colourType = 0;
  size_t offset = 8;
  while (true) {
    if (file.size() - offset < 12) {
      error = std::string(kInvalid) + "the file ends before its end chunk (IEND)";
      return false;
    }
    const uint8_t* p = bytes + offset;
    const uint64_t length = BigEndian32(p);
    if (length + 12 > file.size() - offset) {
      error = std::string(kInvalid) + "a chunk claims " + std::to_string(length) + " bytes, more than the file holds";
      return false;
    }
    const std::string type(reinterpret_cast<const char*>(p + 4), 4);
    const bool critical = (p[4] & 0x20) == 0;
    if (!headerSeen) {
      if (type != "IHDR" || length != 13) {
        error = std::string(kInvalid) + "its first chunk is not the header (IHDR)";
        return false;
      }
      width = BigEndian32(p + 8);
      height = BigEndian32(p + 12);
      if (width == 0 || height == 0 || width > static_cast<uint32_t>(limits.MaxWidth) ||
          height > static_cast<uint32_t>(limits.MaxHeight)) {
        image.Width = static_cast<int32_t>(width < 0x7FFFFFFF ? width : 0x7FFFFFFF);
        image.Height = static_cast<int32_t>(height < 0x7FFFFFFF ? height : 0x7FFFFFFF);
        error = "is " + std::to_string(width) + " by " + std::to_string(height) + " pixels; at most " +
                std::to_string(limits.MaxWidth) + " by " + std::to_string(limits.MaxHeight) + " are read";
        return false;
      }
      const uint8_t depth = p[16];
      colourType = p[17];
      if (!DepthFitsColourType(depth, colourType)) {
        error = std::string(kInvalid) + "its header gives colour type " + std::to_string(colourType) +
                " with a sample depth of " + std::to_string(depth);
        return false;
      }
      if (p[18] != 0 || p[19] != 0 || p[20] > 1) {
        error = std::string(kInvalid) + "its header names a compression, filter or interlace method PNG lacks";
        return false;
      }
      headerSeen = true;
    } else if (type == "IHDR") {
      error = std::string(kInvalid) + "it has a second header (IHDR)";
      return false;
    }
    // A damaged ancillary chunk (text, a profile) costs nothing but itself; a damaged critical one, the image.
    if (critical && Crc32(p + 4, static_cast<size_t>(length) + 4) != BigEndian32(p + 8 + length)) {
      error = std::string(kInvalid) + "its " + type + " chunk is damaged (the CRC does not match)";
      return false;
    }
    if (type == "PLTE") paletteSeen = true;
    if (type == "IDAT") dataSeen = true;
    offset += static_cast<size_t>(length) + 12;
    if (type == "IEND") break;
  }
  if (!dataSeen) {
    error = std::string(kInvalid) + "it holds no image data (IDAT)";
    return false;
  }
  if (colourType == 3 && !paletteSeen) {
    error = std::string(kInvalid) + "it is a palette image without a palette (PLTE)";
    return false;
  }
  return true;
}

}  // namespace

bool ReadPng(const std::string& path, Image& image, std::string& error, const PngLimits& limits) {
  image = Image{};
  std::string bytes;
  if (!input::ReadWholeFile(path, input::kPngFileLimit, "a PNG image", bytes, error)) return false;
  // Only a size refusal leaves a size in image; every other one leaves it empty.
  uint32_t width = 0, height = 0;
  if (!CheckStructure(bytes, image, width, height, limits, error)) return false;
  std::vector<uint8_t> rgba;
  if (!DecodePngPixels(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), width, height, rgba) ||
      rgba.size() != static_cast<size_t>(width) * height * 4) {
    error = std::string(kInvalid) + "its image data cannot be decoded";
    return false;
  }
  image.Width = static_cast<int32_t>(width);
  image.Height = static_cast<int32_t>(height);
  image.Pixels.resize(static_cast<size_t>(width) * height);
  image.Alpha.resize(image.Pixels.size());
  for (size_t i = 0; i < image.Pixels.size(); ++i) {
    const uint8_t* p = rgba.data() + i * 4;
    image.Pixels[i] = (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
    image.Alpha[i] = p[3];
  }
  return true;
}

bool EncodePng(int32_t width, int32_t height, const uint32_t* pixels, std::vector<uint8_t>& encoded,
               std::string& error) {
  encoded.clear();
  if (width <= 0 || height <= 0) {
    error = "cannot be encoded: an image has at least one pixel";
    return false;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    rgb[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
  }
  return EncodePngPixels(static_cast<uint32_t>(width), static_cast<uint32_t>(height), rgb.data(), encoded, error);
}

bool WritePng(const std::string& path, int32_t width, int32_t height, const uint32_t* pixels, std::string& error) {
  std::vector<uint8_t> encoded;
  if (!EncodePng(width, height, pixels, encoded, error)) return false;
  OutputFile out;
  if (BeginOutputFile(out, path.c_str(), tooloutput::kToolOutput) &&
      WriteOutputBytes(out, encoded.data(), static_cast<uint32_t>(encoded.size())) && FinishOutputFile(out)) {
    return true;
  }
  AbandonOutputFile(out);
  error = out.Reason;
  return false;
}

}  // namespace tavik::png
