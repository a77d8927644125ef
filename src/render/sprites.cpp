// Billboard sprites: depth order, projection, clipping against the column records, transparency and light.
#include "render/sprites.h"

#include <algorithm>

#include "core/file_format.h"
#include "core/trig.h"
#include "render/glass.h"
#include "render/lighting.h"
#include "render/view_geometry.h"

namespace tavik {

namespace {

constexpr int32_t kNearLimit = 8;
constexpr int32_t kFocalLength = 239;
constexpr uint32_t kProjection = 15296;  // rows of a one-cell-high object one map unit away

inline int32_t Product16(int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 16); }

// Where one object lands on the screen, clipped; Visible is false when nothing of it is on the screen.
struct Billboard {
  bool Visible;
  int32_t Depth;
  int32_t Left;
  int32_t Top;
  int32_t X0, X1, Y0, Y1;
  uint32_t Step;
};

Billboard Project(const RenderCamera& camera, const LevelObject& object, int32_t rotCos, int32_t rotSin) {
  Billboard b{};
  int32_t dx = object.X - camera.X;
  int32_t dy = object.Y - camera.Y;
  b.Depth = Product16(dx, rotCos) - Product16(dy, rotSin);
  if (b.Depth <= kNearLimit) return b;
  int32_t lateral = Product16(dx, rotSin) + Product16(dy, rotCos);
  int32_t screenX = static_cast<int32_t>(static_cast<int64_t>(lateral) * kFocalLength / b.Depth) + 160;
  uint32_t fullSize = kProjection / static_cast<uint32_t>(b.Depth);
  int64_t scale = object.Scale == 0 ? 65536 : object.Scale;
  int32_t size = static_cast<int32_t>((static_cast<int64_t>(fullSize) * scale) >> 16);
  if (size <= 0) size = 1;
  // The foot stands on the floor line of its depth whatever the scale; the sprite grows upwards.
  b.Left = screenX - size / 2;
  int32_t floorRow = kHorizon + static_cast<int32_t>(fullSize / 2);
  b.Top = floorRow - size;
  b.X0 = std::max(b.Left, 0);
  b.X1 = std::min(b.Left + size - 1, kScreenWidth - 1);
  b.Y0 = std::max(b.Top, 0);
  b.Y1 = std::min(floorRow, kScreenHeight - 1);
  b.Step = kTextureSpan / static_cast<uint32_t>(size);
  b.Visible = b.X0 <= b.X1 && b.Y0 <= b.Y1;
  return b;
}

// Sprites' own shadings beside UnlitShade: the texel as it is, and flat fog. A texel at a time, and four at a
// time where the processor has the lanes.
struct Unshaded {
  uint32_t operator()(uint32_t texel) const { return texel; }
#if defined(__SSE2__)
  __m128i Quad(__m128i texels) const { return texels; }
#endif
};
struct FlatFog {
  uint32_t operator()(uint32_t) const { return kFogColour; }
#if defined(__SSE2__)
  __m128i Quad(__m128i) const { return _mm_set1_epi32(static_cast<int32_t>(kFogColour)); }
#endif
};

// Whether column c of a sprite at depth belongs to this pass and is not hidden by the wall.
inline bool ColumnShows(const ColumnBuffers& columns, int32_t c, int32_t depth, int32_t pass) {
  int32_t glass = columns.GlassDepth[c];
  bool inFrontOfGlass = glass != 0 && depth < glass;
  if (inFrontOfGlass != (pass == 2)) return false;
  return depth < columns.WallDepth[c];
}

// Drawn a row at a time: the texture and the frame are both stored by rows, and a column of either would touch a
// cache line per pixel, lines that fall into few cache sets and evict each other. Of each row only the columns
// whose texels lie within the texture row's opaque span are visited: the margins around a sprite are most of its
// square and need neither a read nor a test.
template <typename Shade>
void DrawColumns(FrameBuffer& frame, const ColumnBuffers& columns, const Billboard& b, const uint32_t* texels,
                 const TextureRowSpan* spans, int32_t pass, Shade shade) {
  // The runs of columns this pass draws and their texture columns, all decided before any texel is read.
  int32_t runStart[kScreenWidth];
  int32_t runEnd[kScreenWidth];
  uint8_t u[kScreenWidth];
  // from[t]: the first column whose texture column is t or beyond (X1 + 1 when there is none); u rises with c.
  int32_t from[kTextureSize + 1];
  int32_t runs = 0;
  int32_t t = 0;
  bool open = false;
  for (int32_t c = b.X0; c <= b.X1; ++c) {
    bool shows = ColumnShows(columns, c, b.Depth, pass);
    if (shows != open) {
      if (shows) {
        runStart[runs] = c;
      } else {
        runEnd[runs++] = c;
      }
      open = shows;
    }
    u[c] = static_cast<uint8_t>((static_cast<uint32_t>(c - b.Left) * b.Step >> 16) & 127);
    for (; t <= u[c]; ++t) from[t] = c;
  }
  if (open) runEnd[runs++] = b.X1 + 1;
  for (; t <= kTextureSize; ++t) from[t] = b.X1 + 1;
  uint32_t texPos = static_cast<uint32_t>(b.Y0 - b.Top) * b.Step;
  for (int32_t r = b.Y0; r <= b.Y1; ++r, texPos += b.Step) {
    const int32_t v = static_cast<int32_t>((texPos >> 16) & 127);
    const int32_t opaqueFrom = from[spans[v].First];
    const int32_t opaqueEnd = from[spans[v].End];
    if (opaqueFrom >= opaqueEnd) continue;
    const uint32_t* texRow = texels + (v << 7);
    uint32_t* row = frame.Pixels + r * kScreenWidth;
    for (int32_t run = 0; run < runs && runStart[run] < opaqueEnd; ++run) {
      int32_t c = std::max(runStart[run], opaqueFrom);
      const int32_t end = std::min(runEnd[run], opaqueEnd);
#if defined(__SSE2__)
      // Four pixels at a time: inside a sprite all four agree, and only groups across its outline keep part of
      // what lies behind.
      const __m128i key = _mm_set1_epi32(static_cast<int32_t>(kKeyColour));
      for (; c + 4 <= end; c += 4) {
        const __m128i quad =
            _mm_setr_epi32(static_cast<int32_t>(texRow[u[c]]), static_cast<int32_t>(texRow[u[c + 1]]),
                           static_cast<int32_t>(texRow[u[c + 2]]), static_cast<int32_t>(texRow[u[c + 3]]));
        const __m128i behind = _mm_cmpeq_epi32(quad, key);
        const int32_t through = _mm_movemask_epi8(behind);
        if (through == 0xFFFF) continue;
        __m128i shown = shade.Quad(quad);
        __m128i* target = reinterpret_cast<__m128i*>(row + c);
        if (through != 0) {
          shown = _mm_or_si128(_mm_and_si128(behind, _mm_loadu_si128(target)), _mm_andnot_si128(behind, shown));
        }
        _mm_storeu_si128(target, shown);
      }
#endif
      for (; c < end; ++c) {
        uint32_t texel = texRow[u[c]];
        if (texel != kKeyColour) row[c] = shade(texel);
      }
    }
  }
}

bool AnyColumnShows(const ColumnBuffers& columns, const Billboard& b, int32_t pass) {
  for (int32_t c = b.X0; c <= b.X1; ++c) {
    if (ColumnShows(columns, c, b.Depth, pass)) return true;
  }
  return false;
}

}  // namespace

namespace {

// A frame's sprites, ordered and projected once for both passes: the objects still in the game and on the screen,
// farthest first.
struct SpriteFrame {
  int32_t Count = 0;
  int32_t Objects[kMaxObjects];
  Billboard Boards[kMaxObjects];
};

void ProjectSprites(const LevelState& level, const RenderCamera& camera, SpriteFrame& frame) {
  frame.Count = 0;
  int32_t order[kMaxObjects];
  uint32_t keys[kMaxObjects];
  const int32_t count = SortSprites(level, camera, order, keys);
  if (count == 0) return;
  uint32_t a = (512u - static_cast<uint32_t>(camera.Angle)) & static_cast<uint32_t>(kAngleMask);
  int32_t rotCos = kCosTable[a];
  int32_t rotSin = kSinTable[a];
  for (int32_t i = 0; i < count; ++i) {
    const LevelObject& object = level.Objects[order[i]];
    // Slot 0 is what the game gives an object it retires (a taken pickup, a removed body): such objects are gone.
    if ((object.Sprite & 15) == 0) continue;
    Billboard b = Project(camera, object, rotCos, rotSin);
    if (!b.Visible) continue;
    frame.Objects[frame.Count] = order[i];
    frame.Boards[frame.Count++] = b;
  }
}

void DrawSpritePass(FrameBuffer& target, const ColumnBuffers& columns, const RenderInputs& v,
                    const RenderCamera& camera, const SpriteFrame& frame, int32_t pass) {
  const int32_t mode = v.Lighting.Settings.Mode;
  for (int32_t i = 0; i < frame.Count; ++i) {
    const LevelObject& object = v.Level.Objects[frame.Objects[i]];
    const Billboard& b = frame.Boards[i];
    // The light costs more than a clipping test per column; a sprite this pass does not draw needs none.
    if (!AnyColumnShows(columns, b, pass)) continue;
    const uint32_t* texels = v.Textures.Slots[object.Sprite & 15].Texels;
    const TextureRowSpan* spans = v.Textures.OpaqueRows[object.Sprite & 15];
    const LightFactors light = ShadeAt(v, camera, object.X, object.Y, b.Depth, 0);
    if (mode != 0) {
      DrawColumns(
          target, columns, b, texels, spans, pass,
          ColourScaler(static_cast<uint32_t>(light.R), static_cast<uint32_t>(light.G), static_cast<uint32_t>(light.B)));
    } else if (b.Depth >= kFogFlatDepth) {
      DrawColumns(target, columns, b, texels, spans, pass, FlatFog{});
    } else if (b.Depth >= kFogHalfDepth) {
      DrawColumns(target, columns, b, texels, spans, pass, Halvings(1));
    } else {
      DrawColumns(target, columns, b, texels, spans, pass, Unshaded{});
    }
  }
}

}  // namespace

int32_t SortSprites(const LevelState& level, const RenderCamera& camera, int32_t (&order)[kMaxObjects],
                    uint32_t (&keys)[kMaxObjects]) {
  const int32_t count = std::clamp(level.ObjectCount, 0, kMaxObjects);
  for (int32_t i = 0; i < count; ++i) {
    const LevelObject& object = level.Objects[i];
    uint32_t dx = static_cast<uint32_t>(object.X - camera.X);
    uint32_t dy = static_cast<uint32_t>(object.Y - camera.Y);
    keys[i] = dx * dx + dy * dy;
    order[i] = i;
  }
  // Farthest first; equal keys keep their index order, so the later of two equally distant objects ends on top.
  for (int32_t i = 1; i < count; ++i) {
    int32_t entry = order[i];
    uint32_t key = keys[entry];
    int32_t gap = i;
    for (; gap > 0 && keys[order[gap - 1]] < key; --gap) order[gap] = order[gap - 1];
    order[gap] = entry;
  }
  return count;
}

void RenderSprites(FrameBuffer& frame, const ColumnBuffers& columns, const RenderInputs& v, const RenderCamera& camera,
                   int32_t pass) {
  SpriteFrame sprites;
  ProjectSprites(v.Level, camera, sprites);
  DrawSpritePass(frame, columns, v, camera, sprites, pass);
}

void RenderSpritesAndPanes(FrameBuffer& frame, const ColumnBuffers& columns, const RenderInputs& inputs,
                           const RenderCamera& camera) {
  // A copy of the view that the frame's stores cannot reach, so the records it points to stay in registers.
  const RenderInputs v = inputs;
  // The panes change neither the camera nor the objects: one projection serves both passes.
  SpriteFrame sprites;
  ProjectSprites(v.Level, camera, sprites);
  DrawSpritePass(frame, columns, v, camera, sprites, 1);
  RenderGlass(frame, columns, v.Textures);
  DrawSpritePass(frame, columns, v, camera, sprites, 2);
}

}  // namespace tavik
