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

// The file is written whole or not at all, so a full disk never leaves half a picture over the last one; a
// screenshot.bmp that is a link is replaced, never the file it points to, and one that is a pipe or device is
// skipped without waiting for a reader. Nothing is reported: a screenshot that cannot be written is skipped.
void SaveScreenshot(const FrameBuffer& frame) {
  OutputFile out;
  if (!BeginOutputFile(out, "screenshot.bmp", 0)) return;
  bool ok = WriteOutputBytes(out, kScreenshotHeader, kScreenshotHeaderSize);
  // Pixels go out as blue, green, red, 0 whatever the host byte order; one row per write keeps the buffer small.
  uint8_t row[kScreenWidth * 4];
  for (int32_t y = 0; y < kScreenHeight && ok; ++y) {
    const uint32_t* pixels = frame.Pixels + y * kScreenWidth;
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      row[x * 4 + 0] = static_cast<uint8_t>(pixels[x]);
      row[x * 4 + 1] = static_cast<uint8_t>(pixels[x] >> 8);
      row[x * 4 + 2] = static_cast<uint8_t>(pixels[x] >> 16);
      row[x * 4 + 3] = static_cast<uint8_t>(pixels[x] >> 24);
    }
    ok = WriteOutputBytes(out, row, sizeof(row));
  }
  FinishOutputFile(out);
}

}  // namespace tavik
