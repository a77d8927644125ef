// 2D drawing primitives on the framebuffer: pixels, rectangles, glyphs, text and numbers.
#include "render/framebuffer.h"

namespace tavik {

void PutPixel(WorldState&, int32_t, int32_t, uint32_t) {}

void FillRect(WorldState&, int32_t, int32_t, int32_t, int32_t, uint32_t) {}

void DrawRectOutline(WorldState&, int32_t, int32_t, int32_t, int32_t, uint32_t) {}

void DrawGlyph(WorldState&, int32_t, int32_t, int32_t, uint32_t) {}

void DrawText(WorldState&, int32_t, int32_t, const char*, uint32_t) {}

void DrawNumber(WorldState&, int32_t, int32_t, uint32_t, uint32_t) {}

}  // namespace tavik
