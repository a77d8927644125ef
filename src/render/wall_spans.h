// Drawing the wall spans the ray walk produced, with the two planes around them, into the frame.
#pragma once

#include <cstdint>

#include "core/capacities.h"

namespace tavik {

// How a span turns texels into pixels, fixed per column so that the row loops stay free of branches.
enum class SpanShade : int32_t {
  Unlit,  // ((texel & Mask) >> Shift): side and fog halvings
  Fog,    // a flat fog colour whatever the texture
  Lit,    // the column's light factors, channel by channel
};

// One ray's wall, shown by Columns neighbouring columns that share the ray (equal angle offsets).
struct WallSpan {
  int32_t FirstColumn;
  int32_t Columns;
  int32_t Top;  // rows Top..Bottom, clipped to the screen
  int32_t Bottom;
  const uint32_t* Texels;  // the texture's column U
  uint32_t TexPos;         // 16.16 texture row at Top
  uint32_t Step;
  SpanShade Shade;
  uint32_t Mask;
  uint32_t Shift;
  uint32_t FactorR;
  uint32_t FactorG;
  uint32_t FactorB;
};

// Writes the whole frame: both planes filled whole, then the spans (sorted by column, covering all 320) over them.
void DrawWallSpans(uint32_t* pixels, const WallSpan* spans, int32_t count, uint32_t upper, uint32_t lower);

}  // namespace tavik
