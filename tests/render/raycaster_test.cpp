// The wall raycaster: single rays, column records, whole frames and small scenes worked out by hand.
#include "render/raycaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "render/lighting.h"
#include "render/view_tables.h"
#include "render_world.h"
#include "sim/scene.h"
#include "world/level.h"
#include "world/lights.h"
#include "world/textures.h"
#include "world_fixture.h"

namespace tavik {
namespace {

// Renders single views of small hand-built grids and compares exact pixels, wall depths and glass
// records with numbers worked out in advance. The fixture fills the textures with texels that
// encode their own position, so one pixel tells which slot, column and row was sampled. A test
// sets cells, calls Look to place the player and draw a frame, then reads the frame and column
// buffers of the shared world. Later fixtures swap in the built-in textures and level to check
// complete frames, ending in one hash over many views.
constexpr uint32_t kCeiling = 0x0A0B0D;  // odd blue: never a coded texel, whole or halved
constexpr uint32_t kFloor = 0x0D0E0F;
// Code gives this slot the tag 4, which no whole slot tag 16 * slot + 8 can equal.
constexpr int32_t kPortalSlot = -1;
constexpr int32_t kCentre = 160;  // the column whose ray runs along the view direction

// Coded textures: every texel tells its slot (blue), column (green) and row (red), and survives one halving.
uint32_t Code(int32_t slot, int32_t u, int32_t v) {
  // Doubling u and v keeps bit 0 of green and red clear, so Half gives back the exact coordinate.
  // Code(1, 63, 62) is 0x7C7E18, and halved it is 0x3E3F0C, with green 63 and red 62.
  uint32_t tag = slot == kPortalSlot ? 4u : static_cast<uint32_t>(16 * slot + 8);
  return (static_cast<uint32_t>(2 * v) << 16) | (static_cast<uint32_t>(2 * u) << 8) | tag;
}
// The mask clears the low bit of each channel before the shift, or it would move into the top bit
// of the channel below. 0x8163A5 becomes 0x8062A4 and then 0x403152. Bits above the 24 colour bits
// are dropped too.
uint32_t Half(uint32_t colour) { return (colour & 0xFEFEFE) >> 1; }

// Coordinates are grid cells of 64 map units, so cell x = 6 covers 384 to 447.
struct Cell {
  int32_t x, y, kind;
};

class RaycasterTest : public test::WorldTest {
 protected:
  // The fixture's rendering state is replaced after the base set-up: coded textures in every slot
  // and in the portal, and plane colours that no texel can imitate.
  void SetUp() override {
    WorldTest::SetUp();
    BuildViewTables(W().Tables);
    ResetLighting(W());
    for (int32_t slot = 0; slot < kTextureSlots; ++slot) Fill(W().Textures.Slots[slot], slot);
    Fill(W().Textures.Portal, kPortalSlot);
    W().Level.CeilingColour = kCeiling;
    W().Level.FloorColour = kFloor;
  }
  static void Fill(Texture& t, int32_t slot) {
    for (int32_t v = 0; v < kTextureSize; ++v) {
      for (int32_t u = 0; u < kTextureSize; ++u) t.Texels[v * kTextureSize + u] = Code(slot, u, v);
    }
  }
  // The grid is wiped first, so that cells of an earlier case in the same test cannot stop a ray.
  void Build(const std::vector<Cell>& cells) {
    std::fill(std::begin(W().Level.Grid), std::end(W().Level.Grid), uint8_t{0});
    for (const Cell& c : cells) SetCell(W(), c.x, c.y, static_cast<uint8_t>(c.kind));
  }
  // Angles count 512 to a turn: 0 looks along +x, 128 along +y, 256 along -x and 384 along -y. The
  // camera comes from ViewCamera, so the player is the eye only while no scene is active.
  void Look(int32_t x, int32_t y, int32_t angle) {
    W().Player.X = x;
    W().Player.Y = y;
    W().Player.Angle = angle;
    test::RenderWorld(W(), ViewCamera(W()));
  }
  uint32_t Pixel(int32_t column, int32_t row) { return W().Frame.Pixels[row * kScreenWidth + column]; }

  struct Probe {
    int32_t row, v;
  };
  // Rows top to bottom are inclusive and already clipped to the screen. Side 1 is a face crossed
  // in y, whose texels are expected halved; side 0 is a face crossed in x.
  struct Span {
    int32_t top, bottom, slot, u, side;
    std::vector<Probe> probes;  // rows and the texture row each must show; row -1: every row shows v
  };
  // Empty when column shows the span with planes above and below it, else the first difference.
  std::string SpanMismatch(int32_t column, const Span& s) {
    std::ostringstream out;
    auto texel = [&](int32_t v) { return s.side == 1 ? Half(Code(s.slot, s.u, v)) : Code(s.slot, s.u, v); };
    // Red is left out of this pass because it changes with the texture row. That lets texel(0)
    // stand for the whole column, while the probes compare full colours at chosen rows.
    const uint32_t mask = 0x0000FFFF;  // slot and column; the row is probed
    for (int32_t row = 0; row < kScreenHeight; ++row) {
      uint32_t got = Pixel(column, row);
      if (row < s.top || row > s.bottom) {
        // The horizon is at row 120: a row outside the span belongs to the ceiling above it and to
        // the floor from there down.
        uint32_t plane = row < 120 ? kCeiling : kFloor;
        if (got != plane) out << "row " << row << ": " << std::hex << got << " where the plane " << plane << " belongs";
      } else if ((got & mask) != (texel(0) & mask)) {
        out << "row " << row << ": " << std::hex << got << " is not slot " << std::dec << s.slot << " column " << s.u
            << " side " << s.side;
      }
      // Stopping at the first bad row keeps the failure message to one difference.
      if (!out.str().empty()) return out.str();
    }
    for (const Probe& p : s.probes) {
      // A probe row of -1 widens to the whole span, for views so close that one texture row fills
      // the screen.
      int32_t first = p.row < 0 ? s.top : p.row;
      int32_t last = p.row < 0 ? s.bottom : p.row;
      for (int32_t row = first; row <= last; ++row) {
        if (Pixel(column, row) != texel(p.v)) {
          out << "row " << row << ": " << std::hex << Pixel(column, row) << " instead of texture row " << std::dec
              << p.v << " (" << std::hex << texel(p.v) << ")";
          return out.str();
        }
      }
    }
    return "";
  }
};

// Height is 15296 / depth, centred on row 120: depth 64 gives 239 rows, 1 to 239. At y = 352 the
// ray is 32 units into the cell, texture column 64, mirrored to 127 - 64 = 63 when looking along
// +x. With the eye on the face the height is 3915776 and the texture step 2, so rows 0 to 239 all
// fall in texture row 59.
TEST_F(RaycasterTest, SingleRays) {
  struct Case {
    const char* name;
    int32_t x, y, angle;
    std::vector<Cell> cells;
    // Depth is in whole map units and at least 1, even with the eye on the face.
    int32_t depth;
    Span span;
  } cases[] = {
      {"wall one cell ahead", 320, 352, 0, {{6, 5, 1}}, 64, {1, 239, 1, 63, 0, {{1, 0}, {120, 63}, {239, 127}}}},
      {"camera on the face", 320, 352, 256, {{4, 5, 2}}, 1, {0, 239, 2, 64, 0, {{-1, 59}}}},
      {"tie steps in y", 352, 352, 64, {{6, 5, 2}, {5, 6, 3}}, 45, {0, 239, 3, 127, 1, {{0, 18}, {120, 63}}}},
      {"side 0 looking +x is mirrored", 362, 362, 0, {{7, 5, 1}}, 86, {32, 208, 1, 43, 0, {{32, 0}}}},
      {"side 0 looking -x", 362, 362, 256, {{3, 5, 2}}, 106, {48, 192, 2, 84, 0, {{48, 0}}}},
      {"side 1 looking +y", 362, 362, 128, {{5, 7, 3}}, 86, {32, 208, 3, 84, 1, {{32, 0}}}},
      {"side 1 looking -y is mirrored", 362, 362, 384, {{5, 3, 4}}, 106, {48, 192, 4, 43, 1, {{48, 0}}}},
      {"open door is passed", 320, 352, 0, {{6, 5, 6}, {8, 5, 2}}, 192, {81, 159, 2, 63, 0, {{81, 0}}}},
      {"closed door", 320, 352, 0, {{6, 5, 5}}, 64, {1, 239, 5, 63, 0, {{1, 0}}}},
      {"portal", 320, 352, 0, {{6, 5, 10}}, 64, {1, 239, kPortalSlot, 63, 0, {{1, 0}}}},
      {"kind 15 wall", 320, 352, 0, {{6, 5, 15}}, 64, {1, 239, 15, 63, 0, {{1, 0}}}},
      {"border in x", 1984, 352, 0, {}, 64, {1, 239, 1, 63, 0, {{1, 0}}}},
      {"border in y", 352, 40, 384, {}, 40, {0, 239, 1, 63, 1, {{0, 23}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.cells);
    Look(c.x, c.y, c.angle);
    EXPECT_EQ(W().Columns.WallDepth[kCentre], c.depth);
    // An empty string means a match, so a failure prints the first wrong row instead of a bare
    // false.
    EXPECT_EQ(SpanMismatch(kCentre, c.span), "");
  }
}

// Tests the checker itself, since a SpanMismatch that always returned an empty string would let
// the ray cases pass unnoticed.
TEST_F(RaycasterTest, SpanCheckFindsFaults) {
  Build({{6, 5, 1}});
  Look(320, 352, 0);
  Span right{1, 239, 1, 63, 0, {{1, 0}}};
  EXPECT_EQ(SpanMismatch(kCentre, right), "");
  // Each span differs from the right one in a single field: slot, column, side, top, bottom and
  // finally the probed texture row.
  const Span wrong[] = {{1, 239, 2, 63, 0, {}}, {1, 239, 1, 64, 0, {}}, {1, 239, 1, 63, 1, {}},
                        {2, 239, 1, 63, 0, {}}, {1, 238, 1, 63, 0, {}}, {1, 239, 1, 63, 0, {{1, 1}}}};
  for (const Span& s : wrong) EXPECT_NE(SpanMismatch(kCentre, s), "");
}

// Pins both fog limits from either side: 349 is clear, 350 halves, 699 still halves and 700 turns
// flat 0x111111. Side 1 halves once more, so at 350 the texel goes from 0x403152 to 0x201829.
TEST_F(RaycasterTest, UnlitFogBySideAndDepth) {
  // Each channel is odd, so a shift without the mask would show: 0x8163A5 >> 1 is 0x40B1D2, not
  // 0x403152.
  for (uint32_t& texel : W().Textures.Slots[2].Texels) texel = 0x8163A5;
  struct Case {
    int32_t depth, side;
    uint32_t colour;
  } cases[] = {{349, 0, 0x8163A5}, {350, 0, 0x403152}, {699, 0, 0x403152}, {700, 0, 0x111111},
               {349, 1, 0x403152}, {350, 1, 0x201829}, {699, 1, 0x201829}, {700, 1, 0x111111}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << " side " << c.side);
    // The face lies on x (or y) = 640 or 1280; the eye sits depth units before it on the axis.
    int32_t face = c.depth < 640 ? 640 : 1280;
    int32_t wallCell = face / 64;
    // Side 0 needs a face crossed in x and side 1 a face crossed in y, so the same layout is built
    // with its axes swapped.
    if (c.side == 0) {
      Build({{wallCell, 5, 2}});
      Look(face - c.depth, 352, 0);
    } else {
      Build({{5, wallCell, 2}});
      Look(352, face - c.depth, 128);
    }
    EXPECT_EQ(W().Columns.WallDepth[kCentre], c.depth);
    EXPECT_EQ(Pixel(kCentre, 120), c.colour);
    // Flat fog covers the whole span, whatever the texel.
    int32_t half = static_cast<int32_t>(0x3BC000u / (256u * static_cast<uint32_t>(c.depth))) / 2;
    EXPECT_EQ(Pixel(kCentre, 120 - half), c.colour);
    EXPECT_EQ(Pixel(kCentre, 120 + half), c.colour);
    // This is the first row above the span. At depth 349 the height is 43 and half is 21, so the
    // wall covers rows 99 to 141 and row 98 is ceiling.
    EXPECT_EQ(Pixel(kCentre, 119 - half), kCeiling);
  }
}

// A pane does not end the ray: its record is kept while the ray goes on to the wall, and a second
// pane must not overwrite it.
TEST_F(RaycasterTest, GlassRecordsOnlyTheNearestPane) {
  struct Case {
    const char* name;
    int32_t x, y, angle;
    std::vector<Cell> cells;
    int32_t wallDepth, depth, top, bottom, height, u, side;
  } cases[] = {
      {"two panes in a row", 320, 352, 0, {{6, 5, 8}, {7, 5, 8}, {9, 5, 1}}, 256, 64, 1, 239, 239, 63, 0},
      {"close pane, clipped, side 1", 352, 586, 384, {{5, 8, 8}, {5, 6, 3}}, 138, 10, 0, 239, 1529, 63, 1},
      // The eye right on the pane's face: the distance 0 counts as 1/256 unit, a height only this record shows.
      {"eye on the pane's face", 384, 352, 256, {{5, 5, 8}, {3, 5, 1}}, 128, 1, 0, 239, 3915776, 64, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.cells);
    Look(c.x, c.y, c.angle);
    const ColumnBuffers& b = W().Columns;
    EXPECT_EQ(b.WallDepth[kCentre], c.wallDepth);
    EXPECT_EQ(b.GlassDepth[kCentre], c.depth);
    EXPECT_EQ(b.GlassTop[kCentre], c.top);
    EXPECT_EQ(b.GlassBottom[kCentre], c.bottom);
    // The height stays unclipped while top and bottom are cut to the screen, because the glass
    // pass derives its texture step from it. At distance 10 it is 15296 / 10 = 1529 against 240
    // visible rows.
    EXPECT_EQ(b.GlassHeight[kCentre], c.height);
    EXPECT_EQ(b.GlassU[kCentre], c.u);
    EXPECT_EQ(b.GlassSide[kCentre], c.side);
  }
  // The wall behind the panes shows through the nearer pane only: texel (63, 63) of the glass, no glint there.
  Build({{6, 5, 8}, {7, 5, 8}, {9, 5, 1}});
  Look(320, 352, 0);
  // Half the wall plus half the pane: 0x3E3F0C + 0x3F3F44 = 0x7D7E50. Blending the second pane as
  // well would halve the wall's share again.
  EXPECT_EQ(Pixel(kCentre, 120), Half(Code(1, 63, 62)) + Half(Code(8, 63, 63)));
}

TEST_F(RaycasterTest, ColumnsWithoutGlassClearTheirGlassDepth) {
  Build({{6, 5, 8}, {9, 5, 1}});
  Look(320, 352, 0);
  EXPECT_EQ(W().Columns.GlassDepth[kCentre], 64);
  SetCell(W(), 6, 5, 0);
  // Stale values are planted in all columns, so a zero afterwards can only come from the
  // renderer's own write.
  std::fill(std::begin(W().Columns.GlassDepth), std::end(W().Columns.GlassDepth), 99);
  Look(320, 352, 0);
  for (int32_t column = 0; column < kScreenWidth; ++column) ASSERT_EQ(W().Columns.GlassDepth[column], 0) << column;
}

// The centre pixel of a white wall shows the light factor directly. Light 0x80 gives 255 * 128 >>
// 8 = 0x7F; side 1 scales it by 192/256 to 96, giving 0x5F; at depth 500 the attenuation is
// 144/256, so 128 becomes 72 and the pixel 0x47.
TEST_F(RaycasterTest, WallLightIsSampledInTheCellBeforeTheFace) {
  W().Lighting.Settings.Mode = 1;
  for (uint32_t& texel : W().Textures.Slots[2].Texels) texel = 0xFFFFFF;
  struct Case {
    const char* name;
    int32_t x, y, angle;
    // The front cell is the last open one the ray crosses before the wall; only its position is
    // used.
    Cell wall, front;
    uint32_t colour;
  } cases[] = {
      {"+x", 352, 352, 0, {7, 5, 2}, {6, 5, 0}, 0x7F3F1F},
      {"-x", 352, 352, 256, {3, 5, 2}, {4, 5, 0}, 0x7F3F1F},
      {"+y, side 1", 352, 352, 128, {5, 7, 2}, {5, 6, 0}, 0x5F2F17},
      {"-y, side 1", 352, 352, 384, {5, 3, 2}, {5, 4, 0}, 0x5F2F17},
      {"+x at depth 500", 396, 352, 0, {14, 5, 2}, {13, 5, 0}, 0x472311},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build({c.wall});
    // Blue everywhere and green in the wall's own cell make a sample from the wrong cell visible
    // as a pure colour.
    std::fill(std::begin(W().Lighting.Lightmap), std::end(W().Lighting.Lightmap), 0x0000FFu);
    W().Lighting.Lightmap[c.wall.y * 32 + c.wall.x] = 0x00FF00;
    W().Lighting.Lightmap[c.front.y * 32 + c.front.x] = 0x804020;
    Look(c.x, c.y, c.angle);
    EXPECT_EQ(Pixel(kCentre, 120), c.colour);
  }
}

// The flash adds 0x202020 to the packed colour as one integer, so 0xFFFFFF becomes 0x0120201F,
// with the carry kept in the top byte. Timers 1 and 3 add the same amount. With lighting on there
// is no flash, and blue 0x38 under light 0xFF becomes 0x38 * 255 >> 8 = 0x37.
TEST_F(RaycasterTest, PlaneColoursAndTheMuzzleFlash) {
  struct Case {
    const char* name;
    int32_t mode, timer;
    uint32_t ceiling, floor, upper, lower;
  } cases[] = {
      {"unlit", 0, 0, 0x383838, 0x222222, 0x383838, 0x222222},
      {"flash", 0, 3, 0x383838, 0x222222, 0x585858, 0x424242},
      {"flash carries across channels", 0, 1, 0xFFFFFF, 0xF0F0F0, 0x0120201F, 0x01111110},
      {"top byte dropped", 0, 0, 0xAB383838, 0x01222222, 0x383838, 0x222222},
      {"lit by the eye's cell, no flash", 1, 3, 0x383838, 0x222222, 0x000037, 0x000021},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build({});
    W().Lighting.Settings.Mode = c.mode;
    W().Weapons.MuzzleFlashTimer = c.timer;
    // This is the eye's cell: x = 96 lies in column 1 and y = 352 in row 5.
    W().Lighting.Lightmap[5 * 32 + 1] = 0x0000FF;
    W().Level.CeilingColour = c.ceiling;
    W().Level.FloorColour = c.floor;
    Look(96, 352, 0);
    // With an empty grid only the map border is hit, and the sampled rows lie clear of its short
    // spans around row 120.
    for (int32_t row : {0, 60, 100}) EXPECT_EQ(Pixel(0, row), c.upper) << row;
    for (int32_t row : {140, 180, 239}) EXPECT_EQ(Pixel(319, row), c.lower) << row;
  }
}

TEST_F(RaycasterTest, SceneCameraReplacesThePlayerWhileASceneRuns) {
  W().Player.X = 100;
  W().Player.Y = 200;
  W().Player.Angle = 700;
  W().Scene.CameraX = 1000;
  W().Scene.CameraY = 1100;
  W().Scene.CameraAngle = 300;
  EXPECT_EQ(ViewCamera(W()).X, 100);
  EXPECT_EQ(ViewCamera(W()).Y, 200);
  EXPECT_EQ(ViewCamera(W()).Angle, 700);
  // The flag is the only thing changed between the two sets of checks, so it alone decides which
  // camera is returned. The angle 700 above also shows that ViewCamera does not reduce it to one
  // turn.
  W().Scene.Active = 1;
  EXPECT_EQ(ViewCamera(W()).X, 1000);
  EXPECT_EQ(ViewCamera(W()).Y, 1100);
  EXPECT_EQ(ViewCamera(W()).Angle, 300);
}

// Whole frames on the built-in level with its own textures.
class RaycasterFrameTest : public RaycasterTest {
 protected:
  // The base set-up runs first because it fills the slots with coded texels, which would otherwise
  // overwrite the built-in textures.
  void SetUp() override {
    RaycasterTest::SetUp();
    BuildDefaultTextures(W().Textures);
    BuildDefaultLevel(W());
  }
};

TEST_F(RaycasterFrameTest, EveryPixelAndColumnIsWrittenEveryFrame) {
  // A drawn colour cannot equal this value: even a flash carry only brings the top byte to 0x01.
  constexpr uint32_t kSentinel = 0xDEADBEEF;
  // The views include eyes on the map's corners, one far outside it, and angles at or beyond the
  // ends of a turn.
  struct View {
    int32_t x, y, angle;
  } views[] = {{160, 160, 0},   {96, 96, 64},      {1240, 1000, 256}, {1600, 1800, 384}, {700, 1700, 128},
               {600, 577, 384}, {1000, 1600, 450}, {1900, 100, 320},  {640, 640, 96},    {1300, 300, 17},
               {0, 0, 0},       {2047, 2047, 200}, {-300, 5000, 77},  {700, 1700, 511},  {65, 1983, -37}};
  for (int32_t mode : {0, 1, 2}) {
    for (const View& v : views) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " at " << v.x << "," << v.y << " angle " << v.angle);
      W().Lighting.Settings.Mode = mode;
      // Odd angles are drawn with the flash on, so both plane paths are covered.
      W().Weapons.MuzzleFlashTimer = v.angle & 1;
      std::fill(std::begin(W().Frame.Pixels), std::end(W().Frame.Pixels), kSentinel);
      // A depth of -1 fails the minimum checks below, so a column that was skipped is caught as
      // well as one with a bad value.
      std::fill(std::begin(W().Columns.WallDepth), std::end(W().Columns.WallDepth), -1);
      std::fill(std::begin(W().Columns.GlassDepth), std::end(W().Columns.GlassDepth), -1);
      Look(v.x, v.y, v.angle);
      EXPECT_EQ(std::count(std::begin(W().Frame.Pixels), std::end(W().Frame.Pixels), kSentinel), 0);
      EXPECT_GE(*std::min_element(std::begin(W().Columns.WallDepth), std::end(W().Columns.WallDepth)), 1);
      EXPECT_GE(*std::min_element(std::begin(W().Columns.GlassDepth), std::end(W().Columns.GlassDepth)), 0);
    }
  }
}

// The four angles 100, 612, -412 and 3684 are the same direction, so their frames must match pixel
// for pixel, including the negative one.
TEST_F(RaycasterFrameTest, AnglesAreTakenModulo512) {
  std::vector<uint32_t> reference;
  for (int32_t turns : {0, 1, -1, 7}) {
    Look(700, 1700, 100 + 512 * turns);
    std::vector<uint32_t> frame(std::begin(W().Frame.Pixels), std::end(W().Frame.Pixels));
    if (reference.empty()) {
      reference = frame;
    } else {
      EXPECT_EQ(frame, reference) << turns;
    }
  }
}

// Small scenes: one stone wall (slot 3) straight ahead, 256 map units away, and a key-colour wall one cell away.
class RaycasterSceneTest : public RaycasterTest {
 protected:
  void SetUp() override {
    RaycasterTest::SetUp();
    BuildDefaultTextures(W().Textures);
  }
};

TEST_F(RaycasterSceneTest, StoneWallAcrossX) {
  std::vector<Cell> wall;
  // A full line of cells closes the map, so neighbouring columns cannot see past the wall.
  for (int32_t y = 0; y < 32; ++y) wall.push_back({9, y, 3});
  Build(wall);
  Look(320, 352, 0);
  // 15296 / 256 = 59 rows, 91..149; the face is crossed at y = 352, texture column 127 - 64.
  EXPECT_EQ(W().Columns.WallDepth[kCentre], 256);
  EXPECT_EQ(Pixel(kCentre, 90), kCeiling);
  EXPECT_EQ(Pixel(kCentre, 91), 0x222222u);   // texel (63, 0): the mortar line
  EXPECT_EQ(Pixel(kCentre, 120), 0x555581u);  // texel (63, 62)
  EXPECT_EQ(Pixel(kCentre, 149), 0x55557Du);  // texel (63, 125)
  EXPECT_EQ(Pixel(kCentre, 150), kFloor);
}

TEST_F(RaycasterSceneTest, StoneWallAcrossYIsHalved) {
  std::vector<Cell> wall;
  for (int32_t x = 0; x < 32; ++x) wall.push_back({x, 9, 3});
  Build(wall);
  // The wall's near face is at y = 576, 256 units away; x = 360 is 40 units into its cell, hence
  // texture column 80.
  Look(360, 320, 128);
  // Crossed at x = 360: texture column 80, not mirrored when looking along +y; side 1 halves every texel.
  EXPECT_EQ(W().Columns.WallDepth[kCentre], 256);
  EXPECT_EQ(Pixel(kCentre, 90), kCeiling);
  EXPECT_EQ(Pixel(kCentre, 91), 0x111111u);   // texel (80, 0) 0x222222
  EXPECT_EQ(Pixel(kCentre, 120), 0x2A2A46u);  // texel (80, 62) 0x55558D
  EXPECT_EQ(Pixel(kCentre, 149), 0x2A2A44u);  // texel (80, 125) 0x555589
  EXPECT_EQ(Pixel(kCentre, 150), kFloor);
}

// The colour 0xFF00FF, which sprites leave out as transparent, is solid on a wall. Side 1 halves
// it to 0x7F007F over all 239 rows at depth 64.
TEST_F(RaycasterSceneTest, KeyColourWallIsShadedLikeAnyOther) {
  Build({{5, 6, 13}});
  Look(352, 320, 128);
  for (int32_t row = 1; row <= 239; ++row) ASSERT_EQ(Pixel(kCentre, row), 0x7F007Fu) << row;
  EXPECT_EQ(Pixel(kCentre, 0), kCeiling);
}

}  // namespace
}  // namespace tavik

namespace tavik {
namespace {

// Frames of the built-in level (with panes, a portal and an open door added) from a grid of viewpoints, hashed
// together with the column records. The value was recorded from the first, plain column-by-column renderer; it
// keeps any reworking of the drawing loops honest. Re-record it only for a deliberate change of the rules (last:
// the glass pass began to draw the panes).
TEST_F(RaycasterFrameTest, FramesMatchTheRecordedChecksum) {
  SetCell(W(), 25, 10, 8);
  SetCell(W(), 26, 10, 8);
  SetCell(W(), 12, 20, 8);
  SetCell(W(), 31, 20, 10);
  SetCell(W(), 7, 24, 6);
  // The multiplier is odd, so cells keep distinct 24-bit values and a light sample from a wrong
  // cell changes the hash.
  for (int32_t i = 0; i < kCellCount; ++i) W().Lighting.Lightmap[i] = static_cast<uint32_t>(i * 0x010203) & 0xFFFFFF;
  uint64_t hash = 1469598103934665603ull;
  // Bytes go in from the lowest up, each by xor and then multiply, so the result depends on their
  // order but not on the machine's byte order.
  auto mix = [&hash](uint32_t value) {
    for (int32_t b = 0; b < 4; ++b) {
      hash ^= (value >> (8 * b)) & 0xFF;
      hash *= 1099511628211ull;
    }
  };
  for (int32_t mode : {0, 1}) {
    W().Lighting.Settings.Mode = mode;
    // 14 rows of 12 viewpoints make 168 frames in each mode. The angle is computed from the
    // position, so the directions vary too.
    for (int32_t y = 40; y < 2048; y += 150) {
      for (int32_t x = 30; x < 2048; x += 170) {
        Look(x, y, (x * 7 + y * 3) & 511);
        for (uint32_t pixel : W().Frame.Pixels) mix(pixel);
        for (int32_t column = 0; column < kScreenWidth; ++column) {
          mix(static_cast<uint32_t>(W().Columns.WallDepth[column]));
          int32_t glass = W().Columns.GlassDepth[column];
          mix(static_cast<uint32_t>(glass));
          // Depth 0 means no pane in the column, and the other glass records are then left out of
          // the hash.
          if (glass != 0) {
            mix(static_cast<uint32_t>(W().Columns.GlassTop[column]));
            mix(static_cast<uint32_t>(W().Columns.GlassBottom[column]));
            mix(static_cast<uint32_t>(W().Columns.GlassHeight[column]));
            mix(static_cast<uint32_t>(W().Columns.GlassU[column]));
            mix(static_cast<uint32_t>(W().Columns.GlassSide[column]));
          }
        }
      }
    }
  }
  // The computed hash is printed on failure, ready for a deliberate re-recording.
  EXPECT_EQ(hash, 15058094986723203338ull) << hash;
}

}  // namespace
}  // namespace tavik
