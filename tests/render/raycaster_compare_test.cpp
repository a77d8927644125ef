// The raycaster against the plain column-by-column renderer it replaced: whole frames and column records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "raycaster_reference.h"
#include "render/lighting.h"
#include "render/raycaster.h"
#include "render/view_tables.h"
#include "scene_builder.h"
#include "sim/scene.h"
#include "world/level.h"
#include "world/lights.h"
#include "world/textures.h"
#include "world_fixture.h"

namespace tavik {
namespace {

// What one RenderView leaves behind; glass records count only where the column saw glass.
struct Frame {
  std::vector<uint32_t> pixels;
  ColumnBuffers columns;
};

Frame Capture(const WorldState& w) {
  return {std::vector<uint32_t>(std::begin(w.Frame.Pixels), std::end(w.Frame.Pixels)), w.Columns};
}

// Empty when both frames agree, else the first difference.
std::string Difference(const Frame& got, const Frame& want) {
  std::ostringstream out;
  for (int32_t i = 0; i < kPixelCount; ++i) {
    if (got.pixels[i] != want.pixels[i]) {
      out << "pixel " << i % kScreenWidth << "," << i / kScreenWidth << ": " << std::hex << got.pixels[i] << " want "
          << want.pixels[i];
      return out.str();
    }
  }
  const ColumnBuffers& g = got.columns;
  const ColumnBuffers& e = want.columns;
  for (int32_t c = 0; c < kScreenWidth; ++c) {
    struct Field {
      const char* name;
      int32_t got, want;
    } fields[] = {
        {"WallDepth", g.WallDepth[c], e.WallDepth[c]},       {"GlassDepth", g.GlassDepth[c], e.GlassDepth[c]},
        {"GlassTop", g.GlassTop[c], e.GlassTop[c]},          {"GlassBottom", g.GlassBottom[c], e.GlassBottom[c]},
        {"GlassHeight", g.GlassHeight[c], e.GlassHeight[c]}, {"GlassU", g.GlassU[c], e.GlassU[c]},
        {"GlassSide", g.GlassSide[c], e.GlassSide[c]}};
    int32_t checked = e.GlassDepth[c] != 0 ? 7 : 2;
    for (int32_t f = 0; f < checked; ++f) {
      if (fields[f].got != fields[f].want) {
        out << fields[f].name << "[" << c << "] " << fields[f].got << " want " << fields[f].want;
        return out.str();
      }
    }
  }
  return "";
}

struct Lcg {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

class RaycasterCompareTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    BuildViewTables(W().Tables);
    ResetLighting(W());
    BuildDefaultTextures(W().Textures);
    // A portal unlike every slot, so that a wrong texture choice shows.
    for (int32_t i = 0; i < kTextureSize * kTextureSize; ++i) W().Textures.Portal.Texels[i] = 0x9E3779B1u * i;
    Lcg lcg{7};
    for (uint32_t& cell : W().Lighting.Lightmap) cell = lcg.Next() & 0xFFFFFF;
  }
  // Objects of every slot (retired, transparent, images), scale and distance, and lights of every kind.
  void Furnish(uint32_t seed) {
    Lcg lcg{seed};
    W().Level.ObjectCount = 0;
    constexpr int32_t kScales[] = {0, 65536, 32768, 16384, 98304, 200000, -65536, 1};
    for (int32_t i = 0; i < kMaxObjects; ++i) {
      test::AddObject(W(), static_cast<int32_t>(lcg.Next() % 2048), static_cast<int32_t>(lcg.Next() % 2048),
                      lcg.Next() % 17, kScales[lcg.Next() % 8]);
    }
    test::AddBusyLighting(W());
    W().Lighting.Slots[5].Type = static_cast<int32_t>(LightType::None);
    W().Lighting.Slots[6].Flags &= ~kLightFlagShadows;
  }
  // Renders with both renderers and returns the first difference; the frame starts from different garbage each time.
  std::string Compare(int32_t x, int32_t y, int32_t angle) {
    W().Player.X = x;
    W().Player.Y = y;
    W().Player.Angle = angle;
    Scribble(0x5A5A5A5A);
    reference::RenderView(W());
    Frame want = Capture(W());
    Scribble(0xA5A5A5A5);
    test::RenderWorld(W(), ViewCamera(W()));
    return Difference(Capture(W()), want);
  }
  void Scribble(uint32_t value) {
    std::fill(std::begin(W().Frame.Pixels), std::end(W().Frame.Pixels), value);
    ColumnBuffers& c = W().Columns;
    for (int32_t* array :
         {c.WallDepth, c.GlassDepth, c.GlassTop, c.GlassBottom, c.GlassHeight, c.GlassU, c.GlassSide}) {
      std::fill(array, array + kScreenWidth, static_cast<int32_t>(value));
    }
  }
  // Every lighting mode, with and without the muzzle flash, from viewpoints spread over the level and beyond it.
  void CompareEverywhere(uint32_t seed, int32_t viewpoints) {
    Lcg lcg{seed};
    for (int32_t mode : {0, 1, 2}) {
      W().Lighting.Settings.Mode = mode;
      for (int32_t flash : {0, 2}) {
        W().Weapons.MuzzleFlashTimer = flash;
        for (int32_t i = 0; i < viewpoints; ++i) {
          // Mostly inside the grid, some on cell corners and faces, a few outside it.
          int32_t x = static_cast<int32_t>(lcg.Next() % 2300) - 120;
          int32_t y = static_cast<int32_t>(lcg.Next() % 2300) - 120;
          if (i % 5 == 0) x &= ~63;
          if (i % 7 == 0) y &= ~63;
          int32_t angle = i % 11 == 0 ? 128 * (i % 4) : static_cast<int32_t>(lcg.Next() % 4096) - 2048;
          // Now and then the flashlight is off, or a scene's camera looks elsewhere than the player.
          W().Lighting.Settings.FlashlightOn = i % 9 == 4 ? 0 : 1;
          W().Scene.Active = i % 13 == 6 ? 1 : 0;
          W().Scene.CameraX = y;
          W().Scene.CameraY = x;
          W().Scene.CameraAngle = angle + 100;
          std::string difference = Compare(x, y, angle);
          ASSERT_EQ(difference, "") << "mode " << mode << " flash " << flash << " at " << x << "," << y << " angle "
                                    << angle;
        }
      }
    }
  }
};

TEST_F(RaycasterCompareTest, BuiltInLevelWithPanesDoorsAndPortals) {
  BuildDefaultLevel(W());
  struct Cell {
    int32_t x, y, kind;
  };
  const Cell cells[] = {{25, 10, 8}, {26, 10, 8}, {12, 20, 8}, {13, 20, 8}, {31, 20, 10}, {7, 24, 6},
                        {8, 24, 5},  {20, 5, 8},  {20, 6, 6},  {3, 3, 10},  {16, 16, 8},  {0, 10, 8}};
  for (const Cell& c : cells) SetCell(W(), c.x, c.y, static_cast<uint8_t>(c.kind));
  Furnish(3);
  CompareEverywhere(11, 150);
}

TEST_F(RaycasterCompareTest, RandomGridsOfEveryKind) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(testing::Message() << "grid " << seed);
    Lcg lcg{seed};
    // Sparse enough that rays travel far, through glass and open doors, into fog and out to the border.
    for (int32_t y = 0; y < kGridSize; ++y) {
      for (int32_t x = 0; x < kGridSize; ++x) {
        uint32_t roll = lcg.Next() % 100;
        uint8_t kind = roll < 80 ? 0 : roll < 88 ? 8 : roll < 91 ? 6 : static_cast<uint8_t>(lcg.Next() % 16);
        SetCell(W(), x, y, kind);
      }
    }
    Furnish(seed);
    CompareEverywhere(seed * 31, 60);
  }
}

// Rays shared by runs of one to nine columns, crossing the drawing tiles anywhere, and a run whose columns agree
// on the angle but not on the cosine (they cast different rays).
TEST_F(RaycasterCompareTest, ColumnTablesWithOtherRuns) {
  BuildDefaultLevel(W());
  SetCell(W(), 12, 20, 8);
  ViewTables& t = W().Tables;
  int32_t angle = -60;
  for (int32_t column = 0, run = 1; column < kScreenWidth; ++angle, run = run % 9 + 1) {
    for (int32_t i = 0; i < run && column < kScreenWidth; ++i, ++column) {
      t.ColumnAngleTable[column] = angle;
      t.ColumnCosTable[column] = kCosTable[angle & kAngleMask];
    }
  }
  t.ColumnCosTable[200] -= 300;
  Furnish(8);
  CompareEverywhere(5, 40);
}

// Sprites whose outline is ragged row by row: see-through rows, rows of one texel at either edge, holes inside a
// row, and every scale, so that the sprite pass's opaque spans are tried against the plain per-texel test.
TEST_F(RaycasterCompareTest, SpritesWithRaggedOutlines) {
  BuildDefaultLevel(W());
  Lcg lcg{23};
  for (int32_t slot = 10; slot < kTextureSlots; ++slot) {
    uint32_t* texels = W().Textures.Slots[slot].Texels;
    for (int32_t v = 0; v < kTextureSize; ++v) {
      uint32_t* row = texels + v * kTextureSize;
      std::fill(row, row + kTextureSize, 0xFF00FFu);
      int32_t first = static_cast<int32_t>(lcg.Next() % 128);
      int32_t end = first + 1 + static_cast<int32_t>(lcg.Next() % static_cast<uint32_t>(128 - first));
      switch (v % 6) {
        case 0:
          continue;
        case 1:
          first = v % 12 == 1 ? 0 : 127;
          end = first + 1;
          break;
        default:
          break;
      }
      for (int32_t u = first; u < end; ++u) row[u] = lcg.Next() % 5 == 0 ? 0xFF00FFu : 0x102030u * (u % 7 + 1);
      row[first] = 0x405060;
      row[end - 1] = 0x605040;
    }
  }
  IndexOpaqueRows(W().Textures);
  Furnish(12);
  for (LevelObject& o : std::span(W().Level.Objects, W().Level.ObjectCount)) o.Sprite = 10 + o.Sprite % 6;
  CompareEverywhere(41, 40);
}

// Viewpoints around the busy scene's own: every object and pane in view, the panes both in front of and behind
// objects.
TEST_F(RaycasterCompareTest, BusySceneWithSpritesGlassAndLights) {
  test::BuildBusyScene(W());
  for (uint32_t& cell : W().Lighting.Lightmap) cell |= 0xC0C0C0;  // bright enough for the lights to saturate
  Lcg lcg{19};
  for (int32_t mode : {0, 1, 2}) {
    W().Lighting.Settings.Mode = mode;
    for (int32_t i = 0; i < 40; ++i) {
      int32_t x = test::kBusySceneX - 100 + static_cast<int32_t>(lcg.Next() % 500);
      int32_t y = test::kBusySceneY - 150 + static_cast<int32_t>(lcg.Next() % 300);
      int32_t angle = static_cast<int32_t>(lcg.Next() % 61) - 30;
      ASSERT_EQ(Compare(x, y, angle), "") << "mode " << mode << " at " << x << "," << y << " angle " << angle;
    }
  }
}

TEST_F(RaycasterCompareTest, DifferenceFindsEveryKindOfFault) {
  BuildDefaultLevel(W());
  SetCell(W(), 3, 1, 8);
  W().Player.X = 96;
  W().Player.Y = 96;
  W().Player.Angle = 0;
  reference::RenderView(W());
  Frame want = Capture(W());
  ASSERT_NE(want.columns.GlassDepth[160], 0);
  EXPECT_EQ(Difference(want, want), "");
  Frame pixel = want;
  pixel.pixels[kPixelCount - 1] ^= 1;
  EXPECT_NE(Difference(pixel, want), "");
  using Array = int32_t(ColumnBuffers::*)[kScreenWidth];
  const Array arrays[] = {&ColumnBuffers::WallDepth,   &ColumnBuffers::GlassDepth,  &ColumnBuffers::GlassTop,
                          &ColumnBuffers::GlassBottom, &ColumnBuffers::GlassHeight, &ColumnBuffers::GlassU,
                          &ColumnBuffers::GlassSide};
  for (Array array : arrays) {
    Frame wrong = want;
    (wrong.columns.*array)[160] += 1;
    EXPECT_NE(Difference(wrong, want), "");
  }
  // Glass records of a column without glass are stale by design and not compared.
  int32_t bare = 0;
  while (bare < kScreenWidth - 1 && want.columns.GlassDepth[bare] != 0) ++bare;
  ASSERT_EQ(want.columns.GlassDepth[bare], 0);
  Frame stale = want;
  stale.columns.GlassTop[bare] += 1;
  EXPECT_EQ(Difference(stale, want), "");
}

}  // namespace
}  // namespace tavik
