// Glass panes: an opaque frame, the pane blended half and half over what lies behind it, and diagonal glints.
#include "render/glass.h"

namespace tavik {

namespace {

constexpr int32_t kHorizon = 120;
constexpr uint32_t kTextureSpan = 0x800000;  // 128 texels in 16.16
constexpr int32_t kGlassSlot = 8;
constexpr int32_t kFrameWidth = 6;
constexpr uint32_t kFogColour = 0x111111;
constexpr int32_t kFogHalfDepth = 350;
constexpr int32_t kFogFlatDepth = 700;
constexpr uint32_t kGlint = 0x203040;

inline uint32_t Half(uint32_t colour) { return (colour & 0xFEFEFE) >> 1; }

inline bool InFrame(int32_t coordinate) { return coordinate < kFrameWidth || coordinate >= 128 - kFrameWidth; }

// Two diagonal bands four texels wide in every 64 texels.
inline bool OnGlint(int32_t u, int32_t v) {
  int32_t s = (u + v) & 63;
  return s < 4 || (s >= 24 && s < 28);
}

}  // namespace

void RenderGlass(WorldState& w) {
  const ColumnBuffers& columns = w.Columns;
  const uint32_t* texture = w.Textures.Slots[kGlassSlot].Texels;
  for (int32_t c = 0; c < kScreenWidth; ++c) {
    const int32_t depth = columns.GlassDepth[c];
    if (depth == 0) continue;
    const int32_t top = columns.GlassTop[c];
    const int32_t bottom = columns.GlassBottom[c];
    const uint32_t height = static_cast<uint32_t>(columns.GlassHeight[c]);
    const int32_t u = columns.GlassU[c] & 127;
    const bool sideFace = columns.GlassSide[c] == 1;
    const uint32_t step = kTextureSpan / height;
    uint32_t texPos = static_cast<uint32_t>(top - kHorizon + static_cast<int32_t>(height / 2)) * step;
    const bool frameColumn = InFrame(u);
    uint32_t* pixel = w.Frame.Pixels + top * kScreenWidth + c;
    for (int32_t r = top; r <= bottom; ++r, pixel += kScreenWidth, texPos += step) {
      const int32_t v = static_cast<int32_t>((texPos >> 16) & 127);
      // The pane takes no light: it is shaded the unlit way in every lighting mode.
      uint32_t texel = texture[v * 128 + u];
      if (sideFace) texel = Half(texel);
      if (depth >= kFogFlatDepth) {
        texel = kFogColour;
      } else if (depth >= kFogHalfDepth) {
        texel = Half(texel);
      }
      if (frameColumn || InFrame(v)) {
        *pixel = texel;
        continue;
      }
      uint32_t out = Half(*pixel) + Half(texel);
      if (OnGlint(u, v)) out += kGlint;
      *pixel = out;
    }
  }
}

}  // namespace tavik
