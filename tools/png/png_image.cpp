// Reading and writing PNG images as 0x00RRGGBB pixels, for the tools (libpng).
#include "png_image.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "input/read_input.h"
#include "output/tool_output.h"

namespace tavik::png {

namespace {

// libpng reports errors by longjmp; the message is kept here for the caller.
struct ErrorSink {
  char Message[256] = {};
};

void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  std::snprintf(sink->Message, sizeof(sink->Message), "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The most any one ancillary chunk may take once decompressed, and how many of them are kept.
constexpr png_alloc_size_t kChunkMemoryLimit = 1 << 20;
constexpr png_uint_32 kChunkCountLimit = 256;

// The file's bytes, already read whole, handed to libpng as it asks for them.
struct MemoryReader {
  const uint8_t* Bytes = nullptr;
  size_t Size = 0;
  size_t Offset = 0;
};

// libpng allocates what an ancillary chunk's length field claims before it reads the chunk; with the whole file
// in memory, every length is held to the bytes that are really there first.
bool ChunksFitTheFile(const std::string& bytes, std::string& error) {
  size_t offset = 8;
  while (offset + 8 <= bytes.size()) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
    uint64_t length = (uint64_t{p[0]} << 24) | (uint64_t{p[1]} << 16) | (uint64_t{p[2]} << 8) | p[3];
    if (length + 12 > bytes.size() - offset) {
      error = "is not a valid PNG image: a chunk claims " + std::to_string(length) + " bytes, more than the file holds";
      return false;
    }
    if (std::memcmp(p + 4, "IEND", 4) == 0) break;
    offset += static_cast<size_t>(length) + 12;
  }
  return true;
}

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader->Size - reader->Offset) png_error(png, "the file ends early");
  std::memcpy(out, reader->Bytes + reader->Offset, length);
  reader->Offset += length;
}

}  // namespace

bool ReadPng(const std::string& path, Image& image, std::string& error, const PngLimits& limits) {
  image = Image{};
  std::string bytes;
  if (!input::ReadWholeFile(path, input::kPngFileLimit, "a PNG image", bytes, error)) return false;
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    error = "is not a PNG image";
    return false;
  }
  if (!ChunksFitTheFile(bytes, error)) return false;
  ErrorSink sink;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "cannot be decoded (out of memory)";
    return false;
  }
  // Nothing that setjmp's frame holds in registers may change after it: the buffers live behind a pointer.
  struct Buffers {
    std::vector<png_bytep> Rows;
    std::vector<uint8_t> Data;
    MemoryReader Reader;
  };
  const std::unique_ptr<Buffers> buffers = std::make_unique<Buffers>();
  std::vector<png_bytep>& rows = buffers->Rows;
  std::vector<uint8_t>& data = buffers->Data;
  buffers->Reader = {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 8};
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = std::string("is not a valid PNG image: ") + sink.Message;
    return false;
  }
  png_set_read_fn(png, &buffers->Reader, ReadFromMemory);
  png_set_sig_bytes(png, 8);
  // Text, profiles and unknown chunks are kept small: a chunk that claims gigabytes is refused before any of it
  // is allocated, and a flood of small ones stops at the count.
  png_set_chunk_malloc_max(png, kChunkMemoryLimit);
  png_set_chunk_cache_max(png, kChunkCountLimit);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  // The size the header declares is judged before a single pixel is decoded.
  if (width == 0 || height == 0 || width > static_cast<png_uint_32>(limits.MaxWidth) ||
      height > static_cast<png_uint_32>(limits.MaxHeight)) {
    png_destroy_read_struct(&png, &info, nullptr);
    image.Width = static_cast<int32_t>(width < 0x7FFFFFFF ? width : 0x7FFFFFFF);
    image.Height = static_cast<int32_t>(height < 0x7FFFFFFF ? height : 0x7FFFFFFF);
    error = "is " + std::to_string(width) + " by " + std::to_string(height) + " pixels; at most " +
            std::to_string(limits.MaxWidth) + " by " + std::to_string(limits.MaxHeight) + " are read";
    return false;
  }
  // Everything becomes 8-bit RGBA: palettes and grey expanded, 16-bit stripped, alpha added where missing.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  data.resize(static_cast<size_t>(width) * height * 4);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = data.data() + static_cast<size_t>(y) * width * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  image.Width = static_cast<int32_t>(width);
  image.Height = static_cast<int32_t>(height);
  image.Pixels.resize(static_cast<size_t>(width) * height);
  image.Alpha.resize(image.Pixels.size());
  for (size_t i = 0; i < image.Pixels.size(); ++i) {
    const uint8_t* p = data.data() + i * 4;
    image.Pixels[i] = (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
    image.Alpha[i] = p[3];
  }
  return true;
}

namespace {

// libpng hands the encoded bytes here, to be written whole once the image is complete.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

}  // namespace

bool EncodePng(int32_t width, int32_t height, const uint32_t* pixels, std::vector<uint8_t>& encoded,
               std::string& error) {
  encoded.clear();
  ErrorSink sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "cannot be encoded (out of memory)";
    return false;
  }
  const std::unique_ptr<std::vector<uint8_t>> rowBuffer =
      std::make_unique<std::vector<uint8_t>>(static_cast<size_t>(width) * 3);
  std::vector<uint8_t>& row = *rowBuffer;
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    error = std::string("cannot be encoded: ") + sink.Message;
    return false;
  }
  png_set_write_fn(png, &encoded, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint32_t c = pixels[static_cast<size_t>(y) * width + x];
      row[x * 3] = static_cast<uint8_t>(c >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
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
