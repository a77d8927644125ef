// Filling pixels with one colour, with the widest stores the processor has.
#pragma once

#include <cstdint>

namespace tavik {

// Columns Left..Right-1 of rows Top..Bottom of the frame, in one colour.
struct PixelRect {
  int32_t Left;
  int32_t Right;
  int32_t Top;
  int32_t Bottom;
  uint32_t Colour;
};

void FillPixels(uint32_t* pixels, int32_t count, uint32_t colour);
// The part of each rectangle within rows first..last.
void FillRects(uint32_t* pixels, const PixelRect* rects, int32_t count, int32_t first, int32_t last);

}  // namespace tavik
