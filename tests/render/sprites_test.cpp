// Sprites: projection and size, the near limit, clipping by walls and glass, draw order, transparency and light.
#include "render/sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/raycaster.h"
#include "scene_builder.h"
#include "sim/scene.h"
#include "world/level.h"
#include "world/textures.h"
#include "world_fixture.h"

namespace tavik {
namespace {

constexpr uint32_t kCeiling = 0x0A0B0D;
constexpr uint32_t kFloor = 0x0D0E0F;
constexpr int32_t kEye = 1024;

// Coded sprite textures: a texel tells its slot (blue), column (green) and row (red).
uint32_t Code(int32_t slot, int32_t u, int32_t v) {
  return (static_cast<uint32_t>(2 * v) << 16) | (static_cast<uint32_t>(2 * u) << 8) | static_cast<uint32_t>(16 * slot);
}
uint32_t Half(uint32_t colour) { return (colour & 0xFEFEFE) >> 1; }

class SpriteTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    test::BuildEmptyScene(W(), kEye, kEye, 0);
    for (int32_t slot = 0; slot < kTextureSlots; ++slot) {
      for (int32_t v = 0; v < kTextureSize; ++v) {
        for (int32_t u = 0; u < kTextureSize; ++u) W().Textures.Slots[slot].Texels[v * 128 + u] = Code(slot, u, v);
      }
    }
    test::FillTexture(W(), 1, 0x101010);  // indexes the coded slots too
    W().Level.CeilingColour = kCeiling;
    W().Level.FloorColour = kFloor;
  }
  uint32_t Pixel(int32_t x, int32_t y) const { return W().Frame.Pixels[y * kScreenWidth + x]; }
  const WorldState& W() const { return *world; }
  using WorldTest::W;
  bool IsBackground(int32_t x, int32_t y) const {
    uint32_t p = Pixel(x, y);
    return p == kCeiling || p == kFloor || p == 0x101010 || p == 0x080808 || p == 0x111111;
  }
  // The box of pixels that differ from the background: {left, top, right, bottom}, or all -1.
  std::vector<int32_t> Box() const {
    std::vector<int32_t> box{-1, -1, -1, -1};
    for (int32_t y = 0; y < kScreenHeight; ++y) {
      for (int32_t x = 0; x < kScreenWidth; ++x) {
        if (IsBackground(x, y)) continue;
        if (box[0] < 0) box = {x, y, x, y};
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
      }
    }
    return box;
  }
};

TEST_F(SpriteTest, ProjectionSizeAndPlacement) {
  struct Case {
    const char* name;
    int32_t depth, lateral, scale;
    std::vector<int32_t> box;  // left, top, right, bottom
  } cases[] = {
      {"8 in front is too close", 8, 0, 0, {-1, -1, -1, -1}},
      // 15296 / 9 = 1699 rows and columns, Left = 160 - 849, Top = 969 - 1699: the whole screen.
      {"9 in front fills the screen", 9, 0, 0, {0, 0, 319, 239}},
      {"one cell ahead", 64, 0, 0, {41, 0, 279, 239}},  // 239 wide from column 41, rows 0..239
      {"scale 0 is 1.0", 64, 0, 65536, {41, 0, 279, 239}},
      // Size 119: its foot on the floor line 239 of its depth, its top at 239 - 119.
      {"half scale stands on the floor", 64, 0, 32768, {101, 120, 219, 239}},
      // 15296 / 200 = 76, Size 38; 40 * 239 / 200 = 47 to the right; rows 158 - 38 .. 120 + 38.
      {"to the right, smaller", 200, 40, 32768, {188, 120, 225, 158}},
      {"to the left", 200, -40, 32768, {94, 120, 131, 158}},
      {"behind the eye", -100, 0, 0, {-1, -1, -1, -1}},
      {"off the side of the screen", 100, 400, 0, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W().Level.ObjectCount = 0;
    test::AddObject(W(), kEye + c.depth, kEye + c.lateral, 10, c.scale);
    test::RenderWorld(W(), ViewCamera(W()));
    EXPECT_EQ(Box(), c.box);
  }
}

TEST_F(SpriteTest, TexelsAreMappedAcrossTheSizeFromTheUnclippedCorner) {
  test::AddObject(W(), kEye + 9, kEye, 10);
  test::RenderWorld(W(), ViewCamera(W()));
  // Step 0x800000 / 1699 = 4937; pixel (0, 0) lies 689 columns and 730 rows into the sprite.
  EXPECT_EQ(Pixel(0, 0), Code(10, 689 * 4937 >> 16, 730 * 4937 >> 16));
  W().Level.ObjectCount = 0;
  test::AddObject(W(), kEye + 64, kEye, 11);
  test::RenderWorld(W(), ViewCamera(W()));
  // Size 239, Step 35098: the first column and row show texel (0, 0), the last row texel 127.
  EXPECT_EQ(Pixel(41, 0), Code(11, 0, 0));
  EXPECT_EQ(Pixel(279, 239), Code(11, 238 * 35098 >> 16, 239 * 35098 >> 16 & 127));
}

TEST_F(SpriteTest, WallsHideSpriteColumnsAtOrBeyondTheirDepth) {
  // A wall face 128 ahead covering the right half of the view (y from 1024): WallDepth 128 there.
  for (int32_t y = 16; y < 31; ++y) SetCell(W(), 18, y, 1);
  for (int32_t depth : {127, 128}) {
    SCOPED_TRACE(depth);
    W().Level.ObjectCount = 0;
    test::AddObject(W(), kEye + depth, kEye, 10);
    test::RenderWorld(W(), ViewCamera(W()));
    // 15296 / 127 = 120 and 15296 / 128 = 119 wide: columns 101..218 and row 150 lie inside either sprite.
    for (int32_t c = 101; c < 219; ++c) {
      bool hidden = depth >= W().Columns.WallDepth[c];
      EXPECT_EQ(IsBackground(c, 150), hidden) << "column " << c;
    }
    EXPECT_FALSE(IsBackground(120, 150));
    EXPECT_EQ(IsBackground(200, 150), depth == 128);
    EXPECT_EQ(W().Columns.WallDepth[200], 128);
    EXPECT_EQ(W().Columns.WallDepth[100], 31 * 64 - kEye);
  }
}

TEST_F(SpriteTest, EqualDistancesDrawTheHigherIndexOnTopAndNearerObjectsOverFarther) {
  struct Case {
    const char* name;
    std::vector<LevelObject> objects;
    uint32_t centre;
  } cases[] = {
      {"same place, 11 later", {{kEye + 100, kEye, 10, 0, 0, 0}, {kEye + 100, kEye, 11, 0, 0, 0}}, 11},
      {"same place, 10 later", {{kEye + 100, kEye, 11, 0, 0, 0}, {kEye + 100, kEye, 10, 0, 0, 0}}, 10},
      {"mirrored offsets, 12 later", {{kEye + 100, kEye + 3, 11, 0, 0, 0}, {kEye + 100, kEye - 3, 12, 0, 0, 0}}, 12},
      {"nearer first in the list", {{kEye + 100, kEye, 10, 0, 0, 0}, {kEye + 200, kEye, 11, 0, 0, 0}}, 10},
      {"nearer last in the list", {{kEye + 200, kEye, 10, 0, 0, 0}, {kEye + 100, kEye, 11, 0, 0, 0}}, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W().Level.ObjectCount = 0;
    for (const LevelObject& o : c.objects) test::AddObject(W(), o.X, o.Y, o.Sprite);
    test::RenderWorld(W(), ViewCamera(W()));
    EXPECT_EQ(Pixel(160, 150) & 0xFF, 16 * c.centre);
  }
}

TEST_F(SpriteTest, ThirtyTwoObjectsAreSortedAndAllDrawn) {
  // A row across the view, 16 apart at depth 400: each 4 pixels wide (scale 1/8) on rows 135..139, about 9.5
  // columns apart.
  for (int32_t i = 0; i < kMaxObjects; ++i) test::AddObject(W(), kEye + 400, kEye - 248 + 16 * i, 10 + i % 3, 8192);
  // What the level file said; drawing orders the sprites by keys of its own and leaves these alone.
  for (int32_t i = 0; i < kMaxObjects; ++i) W().Level.Objects[i].SortKey = 0xA5000000u + static_cast<uint32_t>(i);
  test::RenderWorld(W(), ViewCamera(W()));
  for (int32_t i = 0; i < kMaxObjects; ++i) {
    int32_t x = (16 * i - 248) * 239 / 400 + 160;
    // Beyond 350 the unlit sprite is halved.
    EXPECT_EQ(Pixel(x, 137) & 0xFF, 8u * static_cast<uint32_t>(10 + i % 3)) << "object " << i;
  }
  int32_t order[kMaxObjects];
  uint32_t keys[kMaxObjects];
  ASSERT_EQ(SortSprites(W().Level, ViewCamera(W()), order, keys), kMaxObjects);
  std::vector<int32_t> seen(order, order + kMaxObjects);
  std::sort(seen.begin(), seen.end());
  for (int32_t i = 0; i < kMaxObjects; ++i) EXPECT_EQ(seen[i], i);
  for (int32_t i = 1; i < kMaxObjects; ++i) EXPECT_GE(keys[order[i - 1]], keys[order[i]]) << i;
  EXPECT_EQ(keys[0], 400u * 400u + 248u * 248u);
  for (int32_t i = 0; i < kMaxObjects; ++i) EXPECT_EQ(W().Level.Objects[i].SortKey, 0xA5000000u + i) << i;
}

// Each pass takes the columns on its side of the pane: pass 1 behind it and where there is none, pass 2 in front.
TEST_F(SpriteTest, PassesSplitTheColumnsAtTheGlassDepth) {
  struct Case {
    int32_t glassDepth;
    bool pass1, pass2;
  } cases[] = {{0, true, false}, {101, false, true}, {100, true, false}, {99, true, false}, {5000, false, true}};
  test::AddObject(W(), kEye + 100, kEye, 10);
  const RenderCamera camera = ViewCamera(W());
  for (const Case& c : cases) {
    for (int32_t pass : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "glass " << c.glassDepth << " pass " << pass);
      std::fill(std::begin(W().Columns.WallDepth), std::end(W().Columns.WallDepth), 10000);
      std::fill(std::begin(W().Columns.GlassDepth), std::end(W().Columns.GlassDepth), c.glassDepth);
      std::fill(std::begin(W().Frame.Pixels), std::end(W().Frame.Pixels), kFloor);
      RenderSprites(W().Frame, W().Columns, RenderInputsOf(W()), camera, pass);
      EXPECT_EQ(!IsBackground(160, 150), pass == 1 ? c.pass1 : c.pass2);
    }
  }
}

TEST_F(SpriteTest, GlassBlendsOverSpritesBehindItAndNotOverThoseInFront) {
  test::FillTexture(W(), 8, 0);  // a black pane: inside its frame it halves what lies behind, plus the glints
  for (int32_t y = 10; y < 22; ++y) SetCell(W(), 20, y, 8);  // face 256 ahead
  test::FillTexture(W(), 10, 0x8090A0);
  test::FillTexture(W(), 11, 0x402010);
  test::AddObject(W(), kEye + 300, kEye - 60, 10);  // behind, left of the centre
  test::AddObject(W(), kEye + 200, kEye + 60, 11);  // in front, right of the centre
  test::RenderWorld(W(), ViewCamera(W()));
  int32_t behind = 160 - 60 * 239 / 300;
  int32_t front = 160 + 60 * 239 / 200;
  ASSERT_EQ(W().Columns.GlassDepth[behind], 256);
  ASSERT_EQ(W().Columns.GlassDepth[front], 256);
  for (int32_t row = 110; row < 130; ++row) {
    uint32_t p = Pixel(behind, row);
    EXPECT_TRUE(p == Half(0x8090A0) || p == Half(0x8090A0) + 0x203040) << row << " " << std::hex << p;
    EXPECT_EQ(Pixel(front, row), 0x402010u) << row;
  }
}

TEST_F(SpriteTest, OnlyTheExactKeyColourIsTransparent) {
  Texture& t = W().Textures.Slots[12];
  for (int32_t i = 0; i < kTexelsPerTexture; ++i) t.Texels[i] = (i % 128) < 64 ? 0xFF00FF : 0xFF00FE;
  IndexOpaqueRows(W().Textures);
  test::AddObject(W(), kEye + 64, kEye, 12);  // columns 41..279, the texture's left half on 41..160
  test::RenderWorld(W(), ViewCamera(W()));
  for (int32_t row = 0; row < kScreenHeight; ++row) {
    ASSERT_TRUE(IsBackground(100, row)) << row;
    ASSERT_EQ(Pixel(200, row), 0xFF00FEu) << row;
  }
  for (uint32_t p : W().Frame.Pixels) ASSERT_NE(p, 0xFF00FFu);
}

TEST_F(SpriteTest, RetiredObjectsInSlotZeroAreSkipped) {
  test::FillTexture(W(), 0, 0x777777);
  for (uint32_t sprite : {0u, 16u, 32u}) {
    W().Level.ObjectCount = 0;
    test::AddObject(W(), kEye + 100, kEye, sprite);
    test::RenderWorld(W(), ViewCamera(W()));
    EXPECT_EQ(Box(), (std::vector<int32_t>{-1, -1, -1, -1})) << sprite;
  }
  // Slot 17 is slot 1: drawn like any other.
  W().Level.ObjectCount = 0;
  test::AddObject(W(), kEye + 100, kEye, 0);
  test::AddObject(W(), kEye + 100, kEye, 17);
  test::RenderWorld(W(), ViewCamera(W()));
  EXPECT_EQ(Pixel(160, 150), 0x101010u);
}

TEST_F(SpriteTest, ShadingByLightingMode) {
  test::FillTexture(W(), 10, 0x8040FF);
  W().Lighting.Lightmap[16 * 32 + 17] = 0x804020;  // the cell of an object 64 + 16 ahead
  W().Lighting.Lightmap[16 * 32 + 25] = 0x804020;  // and of one 512 + 64 ahead
  struct Case {
    const char* name;
    int32_t mode, depth;
    uint32_t pixel;
  } cases[] = {
      {"unlit near", 0, 80, 0x8040FF},
      {"unlit at 349", 0, 349, 0x8040FF},
      {"unlit at 350 halves", 0, 350, 0x40207F},
      {"unlit at 699", 0, 699, 0x40207F},
      {"unlit at 700 is a silhouette", 0, 700, 0x111111},
      // Factors 0x80, 0x40, 0x20 at 80, no side darkening.
      {"lightmap", 1, 80, 0x40101F},
      {"dynamic without lights", 2, 80, 0x40101F},
      // At 576: Att = 256 - 296 * 224 / 440 = 106; factors 53, 26, 13.
      {"lightmap far", 1, 576, 0x1A060C},
  };
  W().Lighting.Settings.FlashlightOn = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W().Lighting.Settings.Mode = c.mode;
    W().Level.ObjectCount = 0;
    test::AddObject(W(), kEye + c.depth, kEye + 16, 10, 16384);
    test::RenderWorld(W(), ViewCamera(W()));
    int32_t x = 16 * 239 / c.depth + 160;
    int32_t floorRow = 120 + 15296 / c.depth / 2;
    EXPECT_EQ(Pixel(x, floorRow - 1), c.pixel);
  }
}

}  // namespace
}  // namespace tavik
