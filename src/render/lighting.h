// Shading: the per-surface light factors from the lightmap, the lights and the flashlight.
#pragma once

#include "render/render_inputs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace tavik {

// The light on one surface, per channel: 256 is full light, and a texel's channel is scaled by factor / 256.
struct LightFactors {
  int32_t R = 256;
  int32_t G = 256;
  int32_t B = 256;
};

// The light gathered at a point before the distance takes its share, per channel.
struct LightSums {
  uint32_t R = 0;
  uint32_t G = 0;
  uint32_t B = 0;
};

// The pieces of ShadeAt below, inline: the ray loop shades every ray, and a call a ray costs more than the
// lightmap's work. Sums start from the lightmap colour of the cell holding (x, y).
inline LightSums LightmapSums(const LightingState& l, int32_t x, int32_t y) {
  const uint32_t cellColour =
      l.Lightmap[((y >> kCellShift) & (kGridSize - 1)) * kGridSize + ((x >> kCellShift) & (kGridSize - 1))];
  return LightSums{(cellColour >> 16) & 0xFF, (cellColour >> 8) & 0xFF, cellColour & 0xFF};
}
// Factor of a surface at this distance: full up to 280 map units, falling linearly to 32/256 at 720.
inline int32_t DistanceAttenuation(int32_t distance) {
  if (distance <= 280) return 256;
  if (distance >= 720) return 32;
  return 256 - (distance - 280) * 224 / 440;
}
// The factors from the sums, each capped at 256, for a surface at distance; side 1 faces get three quarters.
inline LightFactors AttenuateSums(const LightSums& sums, int32_t distance, int32_t side) {
  int32_t attenuation = DistanceAttenuation(distance);
  if (side == 1) attenuation = attenuation * 192 >> 8;
  return LightFactors{static_cast<int32_t>(sums.R < 256 ? sums.R : 256u) * attenuation >> 8,
                      static_cast<int32_t>(sums.G < 256 ? sums.G : 256u) * attenuation >> 8,
                      static_cast<int32_t>(sums.B < 256 ? sums.B : 256u) * attenuation >> 8};
}
// ShadeAt in lighting mode 2: the lightmap, the level's and spawned lights in sight, and the flashlight of the
// viewer, the camera the frame is drawn from.
LightFactors ShadeWithLights(const RenderInputs& v, const RenderCamera& viewer, int32_t x, int32_t y, int32_t distance,
                             int32_t side);
// The light factors for a surface at (x, y) seen from distance; side 1 marks a face perpendicular to y. Unlit they
// are 256; with the lightmap alone (and any mode but 2) the lightmap is all the light there is.
inline LightFactors ShadeAt(const RenderInputs& v, const RenderCamera& viewer, int32_t x, int32_t y, int32_t distance,
                            int32_t side) {
  const LightingState& l = v.Lighting;
  if (l.Settings.Mode == 0) return LightFactors{};
  if (l.Settings.Mode == 2) return ShadeWithLights(v, viewer, x, y, distance, side);
  return AttenuateSums(LightmapSums(l, x, y), distance, side);
}

// The pieces ShadeAt is made of, for tests and tools.
uint32_t ApproxDistance(int32_t dx, int32_t dy);  // octagonal estimate of the length of (dx, dy)
// True when the segment passes through open cells only; any end outside 0..2047 sees nothing.
bool LineOfSight(const LevelState& level, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
uint32_t LightContribution(const LevelState& level, const LightSource& light, int32_t x, int32_t y);
void AddLight(LightSums& sums, uint32_t colour, uint32_t amount);

// ApplyLight's per-channel multiply with the factors given, for loops that hold the factors in registers.
inline uint32_t ScaleColour(uint32_t colour, uint32_t factorR, uint32_t factorG, uint32_t factorB) {
  uint32_t red = (((colour >> 16) & 0xFF) * factorR) >> 8;
  uint32_t green = (((colour >> 8) & 0xFF) * factorG) >> 8;
  uint32_t blue = ((colour & 0xFF) * factorB) >> 8;
  return (red << 16) | (green << 8) | blue;
}
// A colour under the light factors.
inline uint32_t ApplyLight(const LightFactors& factors, uint32_t colour) {
  return ScaleColour(colour, static_cast<uint32_t>(factors.R), static_cast<uint32_t>(factors.G),
                     static_cast<uint32_t>(factors.B));
}

// ScaleColour for the drawing loops, where it runs once per texel: the four channels multiplied side by side in
// 16-bit lanes where the processor has them (factors are at most 256, and the top byte's factor is 0).
#if defined(__SSE2__)
struct ColourScaler {
  // Each channel sits in the high byte of its 16-bit lane, and the high half of the lane's product with the factor
  // is (channel * factor) >> 8: no shift is needed after the multiply.
  __m128i Factors;
  ColourScaler(uint32_t factorR, uint32_t factorG, uint32_t factorB)
      : Factors(_mm_setr_epi16(static_cast<int16_t>(factorB), static_cast<int16_t>(factorG),
                               static_cast<int16_t>(factorR), 0, static_cast<int16_t>(factorB),
                               static_cast<int16_t>(factorG), static_cast<int16_t>(factorR), 0)) {}
  uint32_t operator()(uint32_t colour) const {
    const __m128i lanes = _mm_unpacklo_epi8(_mm_setzero_si128(), _mm_cvtsi32_si128(static_cast<int32_t>(colour)));
    const __m128i scaled = _mm_mulhi_epu16(lanes, Factors);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(scaled, scaled)));
  }
  // Four colours at once.
  __m128i Quad(__m128i colours) const {
    const __m128i low = _mm_mulhi_epu16(_mm_unpacklo_epi8(_mm_setzero_si128(), colours), Factors);
    const __m128i high = _mm_mulhi_epu16(_mm_unpackhi_epi8(_mm_setzero_si128(), colours), Factors);
    return _mm_packus_epi16(low, high);
  }
};
#else
struct ColourScaler {
  uint32_t R, G, B;
  ColourScaler(uint32_t factorR, uint32_t factorG, uint32_t factorB) : R(factorR), G(factorG), B(factorB) {}
  uint32_t operator()(uint32_t colour) const { return ScaleColour(colour, R, G, B); }
};
#endif

// The unlit shading of walls, panes and sprites: each halving of a face's side or of near fog masks off the low
// bit of every channel and shifts. A texel at a time, and four at a time where the processor has the lanes.
struct UnlitShade {
  uint32_t Mask;
  uint32_t Shift;
  uint32_t operator()(uint32_t texel) const { return (texel & Mask) >> Shift; }
#if defined(__SSE2__)
  __m128i Quad(__m128i texels) const {
#if defined(__wasm_simd128__)
    // WebAssembly shifts every lane by one count, but the compiler, seeing the count loaded outside the loop, takes
    // such a shift apart into four scalar ones. Shifts by constants stay whole; Shift is 0 to 2 (Halvings).
    const v128_t masked = wasm_v128_and(texels, wasm_i32x4_splat(static_cast<int32_t>(Mask)));
    if (Shift == 0) return masked;
    return Shift == 1 ? wasm_u32x4_shr(masked, 1) : wasm_u32x4_shr(masked, 2);
#else
    return _mm_srl_epi32(_mm_and_si128(texels, _mm_set1_epi32(static_cast<int32_t>(Mask))),
                         _mm_cvtsi32_si128(static_cast<int32_t>(Shift)));
#endif
  }
#endif
};

// The unlit shading of count halvings (0 to 2): a side 1 face and the near fog band each halve every channel, and
// two halvings are a quarter.
inline UnlitShade Halvings(uint32_t count) {
  constexpr uint32_t kMasks[] = {0xFFFFFFFF, 0xFEFEFE, 0xFCFCFC};
  return UnlitShade{kMasks[count], count};
}

}  // namespace tavik
