// Oblique rays worked through by hand: the rounding of the wall depth and the cell that lights a wall column.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/lighting.h"
#include "render/raycaster.h"
#include "render/view_tables.h"
#include "render_world.h"
#include "sim/scene.h"
#include "world/level.h"
#include "world/lights.h"
#include "world_fixture.h"

namespace tavik {
namespace {

constexpr uint32_t kCeiling = 0x0A0B0D;
constexpr uint32_t kFloor = 0x0D0E0F;
constexpr int32_t kWallKind = 2;

// Column 220 looks 20 angle units right of the view direction, column 100 20 units left; both have
// ColumnCosTable = CosTable[20] = 63572.
constexpr int32_t kRightColumn = 220;
constexpr int32_t kLeftColumn = 100;

class RaycasterObliqueTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    BuildViewTables(W().Tables);
    ResetLighting(W());
    for (uint32_t& texel : W().Textures.Slots[kWallKind].Texels) texel = 0xFFFFFF;
    W().Level.CeilingColour = kCeiling;
    W().Level.FloorColour = kFloor;
    std::fill(std::begin(W().Level.Grid), std::end(W().Level.Grid), uint8_t{0});
  }
  // A wall of kWallKind across the whole grid: the column x = line, or the row y = line.
  void WallAcross(bool column, int32_t line) {
    for (int32_t i = 0; i < kGridSize; ++i) {
      SetCell(W(), column ? line : i, column ? i : line, static_cast<uint8_t>(kWallKind));
    }
  }
  void Look(int32_t x, int32_t y, int32_t angle) {
    W().Player.X = x;
    W().Player.Y = y;
    W().Player.Angle = angle;
    test::RenderWorld(W(), ViewCamera(W()));
  }
  uint32_t Pixel(int32_t column, int32_t row) { return W().Frame.Pixels[row * kScreenWidth + column]; }
};

// A: eye (352, 352), angle 20, column 220: ray angle 40, Dir = (57798, 30893). DeltaX = 2^30 / 57798 = 18577,
// DeltaY = 2^30 / 30893 = 34756; SideDistX = 32 * 18577 >> 6 = 9288, SideDistY = 32 * 34756 >> 6 = 17378.
// Crossings in x at 9288, 27865, 46442, 65019, 83596 and in y at 17378, 52134, 86890: the walk goes x, y, x, x,
// y, x, x and meets the wall at x = 640 in cell (10, 7), side 0, RayDist 83596.
// Perp = 83596 * 63572 >> 16 = 81090 = 316 * 256 + 194, so Depth = (81090 + 128) >> 8 = 317.
//
// B: eye (1000, 1000), angle 320, column 100: ray angle 300, Dir = (-56212, -33692). DeltaX = 19101,
// DeltaY = 31869; SideDistX = 40 * 19101 >> 6 = 11938, SideDistY = 40 * 31869 >> 6 = 19918. The fifth y
// crossing, at 19918 + 4 * 31869 = 147394, comes after the eighth x crossing (11938 + 7 * 19101 = 145645) and
// before the ninth (164746): the wall at y = 704 in cell (7, 10), side 1, RayDist 147394.
// Perp = 147394 * 63572 >> 16 = 142976 = 558 * 256 + 128, exactly half way: Depth = 559.
TEST_F(RaycasterObliqueTest, DepthIsThePerpendicularDistanceRoundedToNearest) {
  struct Case {
    const char* name;
    bool acrossX;
    int32_t line, x, y, angle, column, depth;
  } cases[] = {
      {"+x +y onto an x face, fraction 194", true, 10, 352, 352, 20, kRightColumn, 317},
      {"-x -y onto a y face, fraction 128", false, 10, 1000, 1000, 320, kLeftColumn, 559},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(std::begin(W().Level.Grid), std::end(W().Level.Grid), uint8_t{0});
    WallAcross(c.acrossX, c.line);
    Look(c.x, c.y, c.angle);
    EXPECT_EQ(W().Columns.WallDepth[c.column], c.depth);
  }
}

// The wall light comes from the hit point moved one unit in front of the face, which here lies in another
// cell row (A) or column (B) than the eye's cell. Mode 1, white texels: a pixel channel is 255 * factor >> 8.
//
// A: hit y = (83596 * 30893 >> 24) + 352 = 505, sample (10 * 64 - 1, 505) = (639, 505), cell (9, 7); the eye is
// in cell (5, 5). Depth 317: Att = 256 - 37 * 224 / 440 = 238. Cell colour 0x80C040: factors 128 * 238 >> 8 = 119,
// 192 * 238 >> 8 = 178, 64 * 238 >> 8 = 59; pixel 118, 177, 58. H = 0x3BC000 / 81090 = 48: rows 96..144.
//
// B: hit x = (147394 * -56212 >> 24) + 1000 = 506, sample (506, 10 * 64 + 65) = (506, 705), cell (7, 11); the eye
// is in cell (15, 15). Depth 559: Att = 256 - 279 * 224 / 440 = 114, side 1: 114 * 192 >> 8 = 85. Factors 42, 63,
// 21; pixel 41, 62, 20. H = 0x3BC000 / 142976 = 27: rows 107..133.
TEST_F(RaycasterObliqueTest, WallLightComesFromTheCellInFrontOfTheHitPoint) {
  W().Lighting.Settings.Mode = 1;
  struct Case {
    const char* name;
    bool acrossX;
    int32_t line, x, y, angle, column;
    int32_t sampleX, sampleY;  // cells
    int32_t wallX, wallY;      // the wall cell hit
    int32_t top, bottom;
    uint32_t colour;
  } cases[] = {
      {"x face, sample in a lower row", true, 10, 352, 352, 20, kRightColumn, 9, 7, 10, 7, 96, 144, 0x76B13A},
      {"y face, sample in a column to the left", false, 10, 1000, 1000, 320, kLeftColumn, 7, 11, 7, 10, 107, 133,
       0x293E14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(std::begin(W().Level.Grid), std::end(W().Level.Grid), uint8_t{0});
    WallAcross(c.acrossX, c.line);
    uint32_t* lightmap = W().Lighting.Lightmap;
    std::fill(lightmap, lightmap + kCellCount, 0x101010u);
    const int32_t eyeX = c.x >> 6, eyeY = c.y >> 6;
    lightmap[eyeY * kGridSize + eyeX] = 0xFF0000;
    lightmap[c.wallY * kGridSize + c.wallX] = 0x00FF00;
    // The cell before the face in the eye's own row or column, where a sample that kept the eye's other
    // coordinate would land.
    if (c.acrossX) {
      lightmap[eyeY * kGridSize + c.sampleX] = 0x0000FF;
    } else {
      lightmap[c.sampleY * kGridSize + eyeX] = 0x0000FF;
    }
    lightmap[c.sampleY * kGridSize + c.sampleX] = 0x80C040;
    Look(c.x, c.y, c.angle);
    // The planes take the eye's red cell at distance 0: factors 255, 0, 0.
    EXPECT_EQ(Pixel(c.column, c.top - 1), 0x090000u);
    for (int32_t row = c.top; row <= c.bottom; ++row) ASSERT_EQ(Pixel(c.column, row), c.colour) << "row " << row;
    EXPECT_EQ(Pixel(c.column, c.bottom + 1), 0x0C0000u);
  }
}

}  // namespace
}  // namespace tavik
