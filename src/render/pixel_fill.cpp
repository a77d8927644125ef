// Filling pixels with one colour, with the widest stores the processor has.
//
// Filling is bound by how many stores a cycle the processor retires, not by how many bytes: 32-byte stores fill
// twice as fast as the 16-byte ones every x86-64 processor has. The same loops are therefore compiled twice, once
// for the baseline and once for processors with AVX2, and the processor picks on the first call.
#include "render/pixel_fill.h"

#include <algorithm>

#include "core/capacities.h"

namespace tavik {

namespace {

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TAVIK_WIDE_FILL 1
#define TAVIK_INLINE_BODY inline __attribute__((always_inline))
#else
#define TAVIK_INLINE_BODY inline
#endif

TAVIK_INLINE_BODY void FillPixelsBody(uint32_t* pixels, int32_t count, uint32_t colour) {
  std::fill(pixels, pixels + count, colour);
}

TAVIK_INLINE_BODY void FillRectsBody(uint32_t* pixels, const PixelRect* rects, int32_t count, int32_t first,
                                     int32_t last) {
  for (int32_t i = 0; i < count; ++i) {
    const PixelRect& r = rects[i];
    const int32_t top = std::max(r.Top, first);
    const int32_t bottom = std::min(r.Bottom, last);
    uint32_t* row = pixels + top * kScreenWidth;
    for (int32_t y = top; y <= bottom; ++y, row += kScreenWidth) std::fill(row + r.Left, row + r.Right, r.Colour);
  }
}

void FillPixelsBaseline(uint32_t* pixels, int32_t count, uint32_t colour) { FillPixelsBody(pixels, count, colour); }
void FillRectsBaseline(uint32_t* pixels, const PixelRect* rects, int32_t count, int32_t first, int32_t last) {
  FillRectsBody(pixels, rects, count, first, last);
}

#if defined(TAVIK_WIDE_FILL)
__attribute__((target("avx2"))) void FillPixelsWide(uint32_t* pixels, int32_t count, uint32_t colour) {
  FillPixelsBody(pixels, count, colour);
}
__attribute__((target("avx2"))) void FillRectsWide(uint32_t* pixels, const PixelRect* rects, int32_t count,
                                                   int32_t first, int32_t last) {
  FillRectsBody(pixels, rects, count, first, last);
}

bool HasWideStores() {
  // Also checks that the operating system saves the wide registers.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}
#endif

}  // namespace

void FillPixels(uint32_t* pixels, int32_t count, uint32_t colour) {
#if defined(TAVIK_WIDE_FILL)
  static const bool wide = HasWideStores();
  if (wide) return FillPixelsWide(pixels, count, colour);
#endif
  FillPixelsBaseline(pixels, count, colour);
}

void FillRects(uint32_t* pixels, const PixelRect* rects, int32_t count, int32_t first, int32_t last) {
#if defined(TAVIK_WIDE_FILL)
  static const bool wide = HasWideStores();
  if (wide) return FillRectsWide(pixels, rects, count, first, last);
#endif
  FillRectsBaseline(pixels, rects, count, first, last);
}

}  // namespace tavik
