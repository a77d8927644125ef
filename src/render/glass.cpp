// Glass panes: an opaque frame, the pane blended half and half over what lies behind it, and diagonal glints.
#include "render/glass.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/lighting.h"
#include "render/view_geometry.h"

namespace tavik {

namespace {

constexpr int32_t kGlassSlot = 8;
constexpr int32_t kFrameWidth = 6;
constexpr uint32_t kGlint = 0x203040;

inline uint32_t Half(uint32_t colour) { return (colour & 0xFEFEFE) >> 1; }

inline bool InFrame(int32_t coordinate) { return coordinate < kFrameWidth || coordinate >= 128 - kFrameWidth; }

// Two diagonal bands four texels wide in every 64 texels.
inline bool OnGlint(int32_t u, int32_t v) {
  int32_t s = (u + v) & 63;
  return s < 4 || (s >= 24 && s < 28);
}

// Whether columns a and b hold the same pane record; neighbouring columns that share a ray always do.
inline bool SamePane(const ColumnBuffers& c, int32_t a, int32_t b) {
  return c.GlassDepth[a] == c.GlassDepth[b] && c.GlassTop[a] == c.GlassTop[b] && c.GlassBottom[a] == c.GlassBottom[b] &&
         c.GlassHeight[a] == c.GlassHeight[b] && c.GlassU[a] == c.GlassU[b] && c.GlassSide[a] == c.GlassSide[b];
}

// A run of neighbouring columns showing the same pane record, with what its rows need.
struct PaneRun {
  int32_t X;
  int32_t Width;
  int32_t Top;
  int32_t Bottom;
  int32_t U;
  uint32_t Step;
  int32_t Half;   // GlassHeight / 2
  uint32_t Mask;  // the unlit halvings of side and near fog
  uint32_t Shift;
  bool Fog;
};

// The rows of one run, kWidth columns wide (run.Width when 0). A run's rows are drawn down the column, as the
// walls are: across a row, the runs' widths would pick a loop at random, which costs more than the pixels.
template <int32_t kWidth>
void DrawPaneRows(const PaneRun& run, const uint32_t* texture, uint32_t* pixel) {
  const int32_t width = kWidth == 0 ? run.Width : kWidth;
  const bool frameColumn = InFrame(run.U);
  // The texture row a wall span would have reached on each row, the pane's mapping being a wall's.
  uint32_t texPos = static_cast<uint32_t>(run.Top - kHorizon + run.Half) * run.Step;
  int32_t r = run.Top;
#if defined(__SSE2__)
  // Four rows at a time: their texels, frames and glints worked out side by side, then each row blended with the
  // masks of its own lane.
  auto splat = [](int32_t value) { return _mm_set1_epi32(value); };
  const __m128i paneColumn = splat(frameColumn ? 0 : -1);
  const __m128i u = splat(run.U);
  for (; r + 4 <= run.Bottom + 1; r += 4, texPos += 4 * run.Step) {
    int32_t v[4];
    for (int32_t k = 0; k < 4; ++k) v[k] = static_cast<int32_t>(((texPos + k * run.Step) >> 16) & 127);
    const __m128i rows = _mm_setr_epi32(v[0], v[1], v[2], v[3]);
    __m128i texel = splat(static_cast<int32_t>(kFogColour));
    if (!run.Fog) {
      // The pane takes no light: it is shaded the unlit way in every lighting mode.
      const __m128i texels = _mm_setr_epi32(
          static_cast<int32_t>(texture[v[0] * 128 + run.U]), static_cast<int32_t>(texture[v[1] * 128 + run.U]),
          static_cast<int32_t>(texture[v[2] * 128 + run.U]), static_cast<int32_t>(texture[v[3] * 128 + run.U]));
      texel = UnlitShade{run.Mask, run.Shift}.Quad(texels);
    }
    const __m128i frameRow =
        _mm_or_si128(_mm_cmplt_epi32(rows, splat(kFrameWidth)), _mm_cmpgt_epi32(rows, splat(127 - kFrameWidth)));
    const __m128i pane = _mm_andnot_si128(frameRow, paneColumn);
    const __m128i band = _mm_and_si128(_mm_add_epi32(u, rows), splat(63));
    const __m128i glint =
        _mm_or_si128(_mm_cmplt_epi32(band, splat(4)),
                     _mm_and_si128(_mm_cmpgt_epi32(band, splat(23)), _mm_cmplt_epi32(band, splat(28))));
    const __m128i half = _mm_srli_epi32(_mm_and_si128(texel, splat(0xFEFEFE)), 1);
    const __m128i inside = _mm_add_epi32(half, _mm_and_si128(glint, splat(static_cast<int32_t>(kGlint))));
    const __m128i add = _mm_or_si128(_mm_and_si128(inside, pane), _mm_andnot_si128(pane, texel));
    const __m128i keep = _mm_and_si128(pane, splat(0xFEFEFE));
    if constexpr (kWidth == 4) {
      auto blend = [&](int32_t k, __m128i keepRow, __m128i addRow) {
        __m128i* four = reinterpret_cast<__m128i*>(pixel + k * kScreenWidth);
        const __m128i kept = _mm_and_si128(_mm_loadu_si128(four), keepRow);
        _mm_storeu_si128(four, _mm_add_epi32(_mm_srli_epi32(kept, 1), addRow));
      };
      blend(0, _mm_shuffle_epi32(keep, 0x00), _mm_shuffle_epi32(add, 0x00));
      blend(1, _mm_shuffle_epi32(keep, 0x55), _mm_shuffle_epi32(add, 0x55));
      blend(2, _mm_shuffle_epi32(keep, 0xAA), _mm_shuffle_epi32(add, 0xAA));
      blend(3, _mm_shuffle_epi32(keep, 0xFF), _mm_shuffle_epi32(add, 0xFF));
    } else {
      alignas(16) uint32_t keeps[4];
      alignas(16) uint32_t adds[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(keeps), keep);
      _mm_store_si128(reinterpret_cast<__m128i*>(adds), add);
      for (int32_t k = 0; k < 4; ++k) {
        uint32_t* row = pixel + k * kScreenWidth;
        for (int32_t x = 0; x < width; ++x) row[x] = ((row[x] & keeps[k]) >> 1) + adds[k];
      }
    }
    pixel += 4 * kScreenWidth;
  }
#endif
  for (; r <= run.Bottom; ++r, pixel += kScreenWidth, texPos += run.Step) {
    const int32_t v = static_cast<int32_t>((texPos >> 16) & 127);
    // The pane takes no light: it is shaded the unlit way in every lighting mode.
    const uint32_t texel = run.Fog ? kFogColour : UnlitShade{run.Mask, run.Shift}(texture[v * 128 + run.U]);
    // The frame is opaque and keeps nothing of what lies behind; inside it, half of each and the glint. Chosen
    // with masks rather than branches: the glints' bands and the frame's edges come and go from row to row.
    const uint32_t pane = 0u - static_cast<uint32_t>(!(frameColumn || InFrame(v)));  // all ones inside the frame
    const uint32_t glint = 0u - static_cast<uint32_t>(OnGlint(run.U, v));
    const uint32_t keep = 0xFEFEFE & pane;
    const uint32_t add = ((Half(texel) + (kGlint & glint)) & pane) | (texel & ~pane);
    for (int32_t x = 0; x < width; ++x) pixel[x] = ((pixel[x] & keep) >> 1) + add;
  }
}

}  // namespace

void RenderGlass(FrameBuffer& frame, const ColumnBuffers& columns, const TextureBank& textures) {
  // Most frames show no pane: one pass over the depths, four columns at a time, says so.
  int32_t anyPane = 0;
  for (int32_t c = 0; c < kScreenWidth; ++c) anyPane |= columns.GlassDepth[c];
  if (anyPane == 0) return;
  PaneRun runs[kScreenWidth];
  int32_t count = 0;
  for (int32_t c = 0; c < kScreenWidth;) {
    const int32_t depth = columns.GlassDepth[c];
    if (depth == 0) {
      ++c;
      continue;
    }
    // Columns with the same record show the same texel on each row: work it out once for all of them.
    PaneRun& run = runs[count++];
    run.X = c;
    run.Width = 1;
    while (c + run.Width < kScreenWidth && SamePane(columns, c, c + run.Width)) ++run.Width;
    run.Top = columns.GlassTop[c];
    run.Bottom = columns.GlassBottom[c];
    run.U = columns.GlassU[c] & 127;
    const uint32_t height = static_cast<uint32_t>(columns.GlassHeight[c]);
    run.Step = kTextureSpan / height;
    run.Half = static_cast<int32_t>(height / 2);
    run.Fog = depth >= kFogFlatDepth;
    const UnlitShade shade = Halvings((columns.GlassSide[c] == 1 ? 1u : 0u) + (depth >= kFogHalfDepth ? 1u : 0u));
    run.Mask = shade.Mask;
    run.Shift = shade.Shift;
    c += run.Width;
  }

  const uint32_t* texture = textures.Slots[kGlassSlot].Texels;
  for (int32_t i = 0; i < count; ++i) {
    const PaneRun& run = runs[i];
    uint32_t* pixel = frame.Pixels + run.Top * kScreenWidth + run.X;
    switch (run.Width) {
      case 1:
        DrawPaneRows<1>(run, texture, pixel);
        break;
      case 2:
        DrawPaneRows<2>(run, texture, pixel);
        break;
      case 3:
        DrawPaneRows<3>(run, texture, pixel);
        break;
      case 4:
        DrawPaneRows<4>(run, texture, pixel);
        break;
      default:
        DrawPaneRows<0>(run, texture, pixel);
    }
  }
}

}  // namespace tavik
