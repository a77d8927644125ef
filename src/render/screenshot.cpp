// The F12 screenshot: a 32-bit top-down BMP of the framebuffer.
#include "render/screenshot.h"

#include "platform/platform.h"

namespace tavik {

const uint8_t kScreenshotHeader[kScreenshotHeaderSize] = {
    'B',  'M',               // signature
    0x36, 0xB0, 0x04, 0x00,  // file size 307254
    0x00, 0x00, 0x00, 0x00,  // reserved
    0x36, 0x00, 0x00, 0x00,  // offset of pixel data 54
    0x28, 0x00, 0x00, 0x00,  // information header size 40
    0x40, 0x01, 0x00, 0x00,  // width 320
    0x10, 0xFF, 0xFF, 0xFF,  // height -240: rows stored top row first
    0x01, 0x00,              // planes
    0x20, 0x00,              // bits per pixel 32
    0x00, 0x00, 0x00, 0x00,  // uncompressed
    0x00, 0xB0, 0x04, 0x00,  // image size 307200
    0x00, 0x00, 0x00, 0x00,  // horizontal resolution
    0x00, 0x00, 0x00, 0x00,  // vertical resolution
    0x00, 0x00, 0x00, 0x00,  // colours used
    0x00, 0x00, 0x00, 0x00,  // important colours
};

void SaveScreenshot(WorldState& w) {
  const PlatformHandle file = CreateFileForWriting("screenshot.bmp");
  if (file == 0) return;
  WriteFileBytes(file, kScreenshotHeader, kScreenshotHeaderSize);
  // Pixels go out as blue, green, red, 0 whatever the host byte order; one row per write keeps the buffer small.
  uint8_t row[kScreenWidth * 4];
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    const uint32_t* pixels = w.Frame.Pixels + y * kScreenWidth;
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      row[x * 4 + 0] = static_cast<uint8_t>(pixels[x]);
      row[x * 4 + 1] = static_cast<uint8_t>(pixels[x] >> 8);
      row[x * 4 + 2] = static_cast<uint8_t>(pixels[x] >> 16);
      row[x * 4 + 3] = static_cast<uint8_t>(pixels[x] >> 24);
    }
    WriteFileBytes(file, row, sizeof(row));
  }
  CloseFile(file);
}

}  // namespace tavik
