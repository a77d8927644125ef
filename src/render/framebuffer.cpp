// 2D drawing primitives on the framebuffer: pixels, rectangles, glyphs, text and numbers.
#include "render/framebuffer.h"

#include "render/font.h"

namespace tavik {

void PutPixel(FrameBuffer& f, int32_t x, int32_t y, uint32_t colour) {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
  f.Pixels[y * kScreenWidth + x] = colour;
}

void FillRect(FrameBuffer& f, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  if (width <= 0 || height <= 0) return;
  // Clip in 64 bits: x + width may pass the 32-bit range when callers hand in extreme values.
  const int64_t left = x < 0 ? 0 : x;
  const int64_t top = y < 0 ? 0 : y;
  const int64_t right = static_cast<int64_t>(x) + width < kScreenWidth ? static_cast<int64_t>(x) + width : kScreenWidth;
  const int64_t bottom =
      static_cast<int64_t>(y) + height < kScreenHeight ? static_cast<int64_t>(y) + height : kScreenHeight;
  for (int64_t row = top; row < bottom; ++row) {
    uint32_t* line = f.Pixels + row * kScreenWidth;
    for (int64_t column = left; column < right; ++column) line[column] = colour;
  }
}

void DrawRectOutline(FrameBuffer& f, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  if (width <= 0 || height <= 0) return;
  // 64-bit corners and counters so that no loop overflows near the ends of the 32-bit range.
  const int64_t x2 = static_cast<int64_t>(x) + width - 1;
  const int64_t y2 = static_cast<int64_t>(y) + height - 1;
  for (int64_t column = x; column <= x2; ++column) {
    PutPixel(f, static_cast<int32_t>(column), y, colour);
    PutPixel(f, static_cast<int32_t>(column), static_cast<int32_t>(y2), colour);
  }
  for (int64_t row = y; row <= y2; ++row) {
    PutPixel(f, x, static_cast<int32_t>(row), colour);
    PutPixel(f, static_cast<int32_t>(x2), static_cast<int32_t>(row), colour);
  }
}

namespace {

// Positions in 64 bits: a glyph at the edge of the 32-bit range must clip, not overflow.
void PutPixelAt(FrameBuffer& f, int64_t x, int64_t y, uint32_t colour) {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
  f.Pixels[y * kScreenWidth + x] = colour;
}

void DrawGlyphAt(FrameBuffer& f, int64_t x, int64_t y, int32_t code, uint32_t colour) {
  // Ink and shadow cover x..x+8 and y..y+8; nothing of a glyph wholly off the screen is looked at.
  if (x >= kScreenWidth || y >= kScreenHeight || x + 8 < 0 || y + 8 < 0) return;
  const uint8_t* glyph = kFont8x8 + (static_cast<uint32_t>(code) & 0xFF) * 8;
  for (int32_t r = 0; r < 8; ++r) {
    const uint32_t bits = glyph[r];
    for (int32_t c = 0; c < 8; ++c) {
      if ((bits & (0x80u >> c)) == 0) continue;
      PutPixelAt(f, x + c + 1, y + r + 1, 0x000000);
      PutPixelAt(f, x + c, y + r, colour);
    }
  }
}

}  // namespace

void DrawGlyph(FrameBuffer& f, int32_t x, int32_t y, int32_t code, uint32_t colour) {
  DrawGlyphAt(f, x, y, code, colour);
}

void DrawText(FrameBuffer& f, int32_t x, int32_t y, const char* text, uint32_t colour) {
  int64_t left = x;
  for (const char* p = text; *p != 0; ++p) {
    DrawGlyphAt(f, left, y, static_cast<uint8_t>(*p), colour);
    left += 8;
  }
}

void DrawNumber(FrameBuffer& f, int32_t x, int32_t y, uint32_t value, uint32_t colour) {
  // Ten digits hold any 32-bit value; filled from the end, least significant first.
  char digits[11];
  int32_t start = 10;
  digits[start] = 0;
  do {
    digits[--start] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  DrawText(f, x, y, digits + start, colour);
}

}  // namespace tavik
