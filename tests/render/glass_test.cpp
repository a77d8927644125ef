// Glass panes: the opaque frame, the half-and-half blend, the glints, the unlit shading and untouched columns.
#include "render/glass.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "render/raycaster.h"
#include "scene_builder.h"
#include "sim/scene.h"
#include "world/level.h"
#include "world_fixture.h"

namespace tavik {
namespace {

constexpr int32_t kColumn = 77;

class GlassTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    test::BuildEmptyScene(W());
    test::FillTexture(W(), 8, 0x403020);
    // Every column: no glass, and stale records that must not matter.
    ColumnBuffers& c = W().Columns;
    std::fill(std::begin(c.GlassDepth), std::end(c.GlassDepth), 0);
    for (int32_t* array : {c.GlassTop, c.GlassBottom, c.GlassHeight, c.GlassU, c.GlassSide}) {
      std::fill(array, array + kScreenWidth, 17);
    }
  }
  // One pane column over the whole screen, 256 rows tall: Step 0.5 texel per row and TexPos 8 * Step at row 0,
  // so row r shows texture row (r + 8) / 2.
  void Pane(int32_t depth, int32_t u, int32_t side) {
    ColumnBuffers& c = W().Columns;
    c.GlassDepth[kColumn] = depth;
    c.GlassTop[kColumn] = 0;
    c.GlassBottom[kColumn] = 239;
    c.GlassHeight[kColumn] = 256;
    c.GlassU[kColumn] = u;
    c.GlassSide[kColumn] = side;
  }
  uint32_t& Pixel(int32_t x, int32_t y) { return W().Frame.Pixels[y * kScreenWidth + x]; }
};

TEST_F(GlassTest, BlendFrameAndGlintsWorkedByHand) {
  struct Case {
    const char* name;
    int32_t mode, depth, u, side, row;
    uint32_t behind, pixel;
  } cases[] = {
      // Inside the frame: half of the background plus half of 0x403020.
      {"over black", 0, 100, 60, 0, 10, 0x000000, 0x201810},               // v 9: s = 69 & 63 = 5
      {"over grey", 0, 100, 60, 0, 10, 0x818181, 0x605850},                // 0x404040 + 0x201810
      {"glint", 0, 100, 60, 0, 4, 0x000000, 0x404850},                     // v 6: s = 2, + 0x203040
      {"second glint band", 0, 100, 60, 0, 50, 0x000000, 0x404850},        // v 29: s = 89 & 63 = 25
      {"past the second band", 0, 100, 60, 0, 56, 0x000000, 0x201810},     // v 32: s = 28
      {"side 1 halves the texel", 0, 100, 60, 1, 10, 0x000000, 0x100C08},  // 0x201810 halved again
      {"near fog halves", 0, 350, 60, 0, 10, 0x000000, 0x100C08},          //
      {"side and fog: a quarter", 0, 350, 60, 1, 10, 0x000000, 0x080604},  //
      {"far fog is flat", 0, 700, 60, 0, 10, 0x222222, 0x191919},          // 0x080808 + 0x111111
      {"far fog still glints", 0, 700, 60, 0, 4, 0x000000, 0x283848},      // 0x080808 + 0x203040
      {"lit modes draw it unlit", 2, 100, 60, 0, 10, 0x818181, 0x605850},  //
      {"lightmap mode too", 1, 350, 60, 1, 4, 0x000000, 0x080604 + 0x203040},
      // The frame: six texels on each edge, opaque whatever lies behind.
      {"left frame", 0, 100, 5, 0, 100, 0xFFFFFF, 0x403020},
      {"inside the left frame", 0, 100, 6, 0, 100, 0x000000, 0x201810},  // v 54: s = 60
      {"right frame", 0, 100, 122, 0, 100, 0xFFFFFF, 0x403020},
      {"inside the right frame", 0, 100, 121, 0, 100, 0x000000, 0x201810},  // s = 175 & 63 = 47
      {"top frame", 0, 100, 60, 0, 3, 0xFFFFFF, 0x403020},                  // v 5
      {"bottom frame", 0, 100, 60, 0, 236, 0xFFFFFF, 0x403020},             // v 122
      {"inside the bottom frame", 0, 100, 60, 0, 235, 0x000000, 0x201810},  // v 121: s = 181 & 63 = 53
      {"the frame is shaded too", 0, 700, 5, 1, 100, 0xFFFFFF, 0x111111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W().Lighting.Settings.Mode = c.mode;
    Pane(c.depth, c.u, c.side);
    Pixel(kColumn, c.row) = c.behind;
    RenderGlass(W().Frame, W().Columns, W().Textures);
    EXPECT_EQ(Pixel(kColumn, c.row), c.pixel) << std::hex << Pixel(kColumn, c.row);
  }
}

TEST_F(GlassTest, GlintBandsRepeatEverySixtyFourTexels) {
  Pane(100, 40, 0);
  std::fill(std::begin(W().Frame.Pixels), std::end(W().Frame.Pixels), 0u);
  RenderGlass(W().Frame, W().Columns, W().Textures);
  // Row r shows v = (r + 8) / 2; the glint is on where (40 + v) & 63 is 0..3 or 24..27.
  for (int32_t row = 0; row < kScreenHeight; ++row) {
    int32_t v = (row + 8) / 2;
    if (v < 6 || v >= 122) continue;
    int32_t s = (40 + v) & 63;
    bool glint = s < 4 || (s >= 24 && s < 28);
    EXPECT_EQ(Pixel(kColumn, row), glint ? 0x404850u : 0x201810u) << "row " << row << " v " << v;
  }
}

TEST_F(GlassTest, ColumnsWithoutGlassAreLeftAsTheyWere) {
  for (int32_t i = 0; i < kPixelCount; ++i) W().Frame.Pixels[i] = 0x9E3779B1u * static_cast<uint32_t>(i);
  Pane(100, 60, 0);
  RenderGlass(W().Frame, W().Columns, W().Textures);
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      if (x == kColumn) continue;
      ASSERT_EQ(Pixel(x, y), 0x9E3779B1u * static_cast<uint32_t>(y * kScreenWidth + x)) << x << "," << y;
    }
  }
}

// Through the whole view: a column without glass is byte for byte what the walls drew; one with glass differs.
TEST_F(GlassTest, APaneInTheGridChangesOnlyItsOwnColumns) {
  WorldState& w = W();
  test::PlaceViewer(w, 1024, 1024, 0);
  test::RenderWorld(w, ViewCamera(w));
  std::vector<uint32_t> bare(std::begin(w.Frame.Pixels), std::end(w.Frame.Pixels));
  SetCell(w, 20, 16, 8);
  test::RenderWorld(w, ViewCamera(w));
  int32_t glassColumns = 0;
  for (int32_t x = 0; x < kScreenWidth; ++x) {
    bool same = true;
    for (int32_t y = 0; y < kScreenHeight; ++y) same = same && Pixel(x, y) == bare[y * kScreenWidth + x];
    EXPECT_EQ(same, w.Columns.GlassDepth[x] == 0) << x;
    glassColumns += w.Columns.GlassDepth[x] != 0 ? 1 : 0;
  }
  EXPECT_GT(glassColumns, 20);
}

}  // namespace
}  // namespace tavik
