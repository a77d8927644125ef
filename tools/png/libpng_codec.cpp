// PNG pixels through libpng, the Linux build's codec behind platform/png_codec.h.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/png_codec.h"

namespace tavik {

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

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader->Size - reader->Offset) png_error(png, "the file ends early");
  std::memcpy(out, reader->Bytes + reader->Offset, length);
  reader->Offset += length;
}

// libpng hands the encoded bytes here, to be written whole once the image is complete.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

}  // namespace

bool DecodePngPixels(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height, std::vector<uint8_t>& rgba) {
  rgba.clear();
  if (size < 8) return false;
  ErrorSink sink;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // Nothing that setjmp's frame holds in registers may change after it: the buffers live behind a pointer.
  struct Buffers {
    std::vector<png_bytep> Rows;
    MemoryReader Reader;
  };
  const std::unique_ptr<Buffers> buffers = std::make_unique<Buffers>();
  std::vector<png_bytep>& rows = buffers->Rows;
  buffers->Reader = {bytes, size, 8};
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    rgba.clear();
    return false;
  }
  png_set_read_fn(png, &buffers->Reader, ReadFromMemory);
  png_set_sig_bytes(png, 8);
  // Text, profiles and unknown chunks are kept small: a chunk that claims gigabytes is refused before any of it
  // is allocated, and a flood of small ones stops at the count.
  png_set_chunk_malloc_max(png, kChunkMemoryLimit);
  png_set_chunk_cache_max(png, kChunkCountLimit);
  png_read_info(png, info);
  // The caller judged the size from the same header; libpng must have read the same one.
  if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != height) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // Everything becomes 8-bit RGBA: palettes and grey expanded, 16-bit stripped, alpha added where missing.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  rgba.resize(static_cast<size_t>(width) * height * 4);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + static_cast<size_t>(y) * width * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool EncodePngPixels(uint32_t width, uint32_t height, const uint8_t* rgb, std::vector<uint8_t>& encoded,
                     std::string& reason) {
  encoded.clear();
  ErrorSink sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    reason = "cannot be encoded (out of memory)";
    return false;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    reason = std::string("cannot be encoded: ") + sink.Message;
    return false;
  }
  png_set_write_fn(png, &encoded, AppendBytes, NoFlush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < height; ++y) png_write_row(png, rgb + static_cast<size_t>(y) * width * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace tavik
