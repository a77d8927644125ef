// Reading and writing PNG images as 0x00RRGGBB pixels, for the tools (libpng).
#include "png_image.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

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

}  // namespace

bool ReadPng(const std::string& path, Image& image, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot be opened";
    return false;
  }
  uint8_t signature[8] = {};
  if (std::fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    std::fclose(file);
    error = "is not a PNG image";
    return false;
  }
  ErrorSink sink;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::fclose(file);
    error = "cannot be decoded (out of memory)";
    return false;
  }
  // Nothing that setjmp's frame holds in registers may change after it: the buffers live behind a pointer.
  struct Buffers {
    std::vector<png_bytep> Rows;
    std::vector<uint8_t> Data;
  };
  const std::unique_ptr<Buffers> buffers = std::make_unique<Buffers>();
  std::vector<png_bytep>& rows = buffers->Rows;
  std::vector<uint8_t>& data = buffers->Data;
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    error = std::string("is not a valid PNG image: ") + sink.Message;
    return false;
  }
  png_init_io(png, file);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  if (width == 0 || height == 0 || width > 16384 || height > 16384) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    error = "has a size this tool does not read (at most 16384 by 16384)";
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
  std::fclose(file);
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
