// 2D drawing primitives on the framebuffer: pixels, rectangles, glyphs, text and numbers.
#pragma once

#include "core/render_state.h"

namespace tavik {

void PutPixel(FrameBuffer& f, int32_t x, int32_t y, uint32_t colour);
void FillRect(FrameBuffer& f, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
void DrawRectOutline(FrameBuffer& f, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
// Only the low 8 bits of code count.
void DrawGlyph(FrameBuffer& f, int32_t x, int32_t y, int32_t code, uint32_t colour);
void DrawText(FrameBuffer& f, int32_t x, int32_t y, const char* text, uint32_t colour);
void DrawNumber(FrameBuffer& f, int32_t x, int32_t y, uint32_t value, uint32_t colour);

}  // namespace tavik
