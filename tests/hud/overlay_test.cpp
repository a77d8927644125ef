// The info overlay in its order (debug HUD, prompt, failed-load line, minimap, toast), the minimap and the pause menu.
#include "hud/overlay.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/compose.h"
#include "core/cp1251.h"
#include "draw_table.h"
#include "hud/status_bar.h"
#include "hud/toast.h"
#include "sim/doors.h"
#include "sim/toast.h"
#include "world/level.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::DrawTable;
using test::Fill;
using test::Number;
using test::Outline;
using test::Pixel;
using test::Text;

constexpr Cp1251Text kBarrel("ВЗРЫВ БОЧКИ!");

DrawTable DebugHud(uint32_t fps) {
  return {Text(8, 8, "TAVIK ENGINE 3D (x86 MASM)", 0xFFFF00),
          Text(250, 8, "FPS: ", 0x00FFFF),
          Number(282, 8, fps, 0x00FFFF),
          Fill(0, 215, 320, 25, 0x101010),
          Text(10, 218, "WASD: Move / Strafe | Shift: Run", 0xFFFFFF),
          Text(10, 228, "E:Use C:Scene M:Map F12:Shot Esc:Exit", 0x00FF00)};
}

DrawTable MinimapBox() { return {Fill(250, 10, 66, 66, 0x101010), Outline(250, 10, 66, 66, 0xFFD000)}; }

DrawTable Cell(int32_t cx, int32_t cy, uint32_t colour) { return {Fill(251 + 2 * cx, 11 + 2 * cy, 2, 2, colour)}; }

DrawTable PlayerMark(int32_t mx, int32_t my, int32_t px, int32_t py) {
  return {Fill(mx, my, 2, 2, 0xFFFF00), Pixel(px, py, 0xFF0000)};
}

DrawTable ToastBox(int32_t x, int32_t width, const char* text, uint32_t colour) {
  return {Fill(x, 16, width, 14, 0x101010), Outline(x, 16, width, 14, colour), Text(x + 6, 19, text, colour)};
}

DrawTable PauseMenu() {
  static constexpr Cp1251Text kTitle("== ПАУЗА ==");
  static constexpr Cp1251Text kItem1("[1] ПРОДОЛЖИТЬ");
  static constexpr Cp1251Text kItem2("[2] ОРУЖИЕ: ВКЛ/ВЫКЛ");
  static constexpr Cp1251Text kItem3("[3] ИНТЕРФЕЙС: ЧИСТЫЙ/ИНФО");
  static constexpr Cp1251Text kItem4("[4] ПЕРЕЗАПУСК УРОВНЯ");
  static constexpr Cp1251Text kItem5("[5] ВЫХОД В WINDOWS");
  return {Fill(46, 52, 228, 144, 0x0B0B0B),        Fill(44, 50, 228, 144, 0x202020),
          Outline(44, 50, 228, 144, 0x3C3C3C),     Fill(44, 50, 228, 2, 0x2DA5E0),
          Fill(45, 53, 226, 24, 0x292929),         Fill(52, 84, 212, 18, 0x353535),
          Text(112, 61, kTitle.c_str(), 0xDEDEDE), Fill(52, 84, 2, 18, 0x2DA5E0),
          Text(60, 89, kItem1.c_str(), 0xFFFFFF),  Text(60, 109, kItem2.c_str(), 0xCDCDCD),
          Text(60, 129, kItem3.c_str(), 0xCDCDCD), Text(60, 149, kItem4.c_str(), 0xCDCDCD),
          Fill(52, 166, 212, 1, 0x3C3C3C),         Text(60, 177, kItem5.c_str(), 0xD99898)};
}

// Empty grid, player at (160, 160) looking along +x: dot (256, 16), direction pixel (262, 16).
DrawTable PlainMinimap() { return test::Concat({MinimapBox(), PlayerMark(256, 16, 262, 16)}); }

class OverlayTest : public test::WorldTest {
 protected:
  ::testing::AssertionResult OverlayIs(const DrawTable& rows) {
    test::PaintBackground(W());
    DrawInfoOverlay(W().Frame, HudInputsOf(W()));
    return test::FramesEqual(W().Frame, table.Draw(rows));
  }
  test::TableFrame table;
};

TEST_F(OverlayTest, MinimapAloneByDefault) { EXPECT_TRUE(OverlayIs(PlainMinimap())); }

TEST_F(OverlayTest, DebugHudOnlyWhenExactlyOne) {
  W().Fps.Fps = 59;
  W().Screen.DebugHud = 1;
  EXPECT_TRUE(OverlayIs(test::Concat({DebugHud(59), PlainMinimap()})));
  W().Screen.DebugHud = 2;
  EXPECT_TRUE(OverlayIs(PlainMinimap()));
  W().Screen.DebugHud = 0;
  EXPECT_TRUE(OverlayIs(PlainMinimap()));
}

// The frame as composed: the status bar's HP and score lie over the debug title, its weapon box over the help lines.
TEST_F(OverlayTest, DebugHudUnderTheStatusBar) {
  W().Screen.DebugHud = 1;
  W().Fps.Fps = 1000;
  W().Player.Score = 7;
  test::PaintBackground(W());
  DrawInfoOverlay(W().Frame, HudInputsOf(W()));
  DrawStatusBar(W().Frame, HudInputsOf(W()));
  // The debug HUD and the minimap as their rows draw them, then the status bar itself over them (its own contents
  // are the status bar's tests' to check): what lies on top of what is the question here.
  auto expected = std::make_unique<FrameBuffer>(table.Draw(test::Concat({DebugHud(1000), PlainMinimap()})));
  DrawStatusBar(*expected, HudInputsOf(W()));
  EXPECT_TRUE(test::FramesEqual(W().Frame, *expected));
}

TEST_F(OverlayTest, MinimapCellColoursAndHiding) {
  SetCell(W(), 0, 0, 1);
  SetCell(W(), 31, 0, 15);
  SetCell(W(), 5, 7, static_cast<uint8_t>(CellKind::DoorClosed));
  SetCell(W(), 6, 7, static_cast<uint8_t>(CellKind::DoorOpen));
  SetCell(W(), 0, 31, static_cast<uint8_t>(CellKind::Glass));
  SetCell(W(), 31, 31, static_cast<uint8_t>(CellKind::Portal));
  // Rows first, columns within a row; the cells do not overlap, so only their places and colours count.
  EXPECT_TRUE(OverlayIs(test::Concat({MinimapBox(), Cell(0, 0, 0x808080), Cell(31, 0, 0x808080), Cell(5, 7, 0xE0A000),
                                      Cell(6, 7, 0x00FF00), Cell(0, 31, 0x808080), Cell(31, 31, 0x808080),
                                      PlayerMark(256, 16, 262, 16)})));
  W().Screen.MinimapVisible = 0;
  EXPECT_TRUE(OverlayIs({}));
}

// The direction pixel is 6 pixels along the view, rounded down by arithmetic shifts (not towards zero).
TEST_F(OverlayTest, MinimapPlayerDotAndDirection) {
  struct Case {
    int32_t x, y, angle;
    int32_t mx, my, px, py;
  } cases[] = {
      {160, 160, 0, 256, 16, 262, 16},   {160, 160, 128, 256, 16, 256, 22}, {160, 160, 256, 256, 16, 250, 16},
      {160, 160, 384, 256, 16, 256, 10}, {160, 160, 300, 256, 16, 250, 12}, {160, 160, 448, 256, 16, 260, 11},
      {160, 160, 512, 256, 16, 262, 16},  // only the low 9 bits of the angle count
      {2047, 2047, 0, 314, 74, 320, 74},  // the last cell's corner: the direction pixel falls off the screen edge
      {31, 63, 128, 251, 12, 251, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "player " << c.x << ", " << c.y << " angle " << c.angle);
    W().Player.X = c.x;
    W().Player.Y = c.y;
    W().Player.Angle = c.angle;
    EXPECT_TRUE(OverlayIs(test::Concat({MinimapBox(), PlayerMark(c.mx, c.my, c.px, c.py)})));
  }
}

// Player at (160, 160) looking along +x: the cell ahead is (3, 2).
TEST_F(OverlayTest, UsePromptForWhatLiesAhead) {
  W().Screen.MinimapVisible = 0;
  struct Case {
    const char* name;
    void (*set)(WorldState&);
    DrawTable expected;
  } cases[] = {
      {"nothing ahead", [](WorldState&) {}, {}},
      {"a door locked with a key link",
       [](WorldState& w) {
         SetCell(w, 3, 2, static_cast<uint8_t>(CellKind::DoorClosed));
         w.Level.Objects[0] = {400, 400, 1, 64, 0, 0xA905u | (3u << 16) | (2u << 24)};
         w.Level.ObjectCount = 1;
       },
       {Text(116, 140, "[E] - Door", 0xFFFF00)}},
      {"an open door",
       [](WorldState& w) { SetCell(w, 3, 2, static_cast<uint8_t>(CellKind::DoorOpen)); },
       {Text(116, 140, "[E] - Door", 0xFFFF00)}},
      {"a portal",
       [](WorldState& w) { SetCell(w, 3, 2, static_cast<uint8_t>(CellKind::Portal)); },
       {Text(110, 140, "[E] - Enter Portal", 0x00FFFF)}},
      {"an exit on a floor cell",
       [](WorldState& w) {
         w.Level.Exits[0].CellX = 3;
         w.Level.Exits[0].CellY = 2;
         w.Level.ExitCount = 1;
       },
       {Text(110, 140, "[E] - Enter Portal", 0x00FFFF)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world = test::MakeWorld();
    W().Screen.MinimapVisible = 0;
    c.set(W());
    EXPECT_TRUE(OverlayIs(c.expected));
  }
}

TEST_F(OverlayTest, FailedLoadLineWhileItsTimerRuns) {
  W().Screen.MinimapVisible = 0;
  W().Transition.CannotLoadTimer = 90;
  EXPECT_TRUE(OverlayIs({Text(44, 164, "Cannot load destination level", 0xFF0000)}));
  W().Transition.CannotLoadTimer = 0;
  EXPECT_TRUE(OverlayIs({}));
}

// A toast wider than 22 characters runs over the minimap: it is drawn last, so it lies on top.
TEST_F(OverlayTest, ToastIsDrawnLastOverTheMinimap) {
  W().Screen.DebugHud = 1;
  W().Fps.Fps = 60;
  W().Transition.CannotLoadTimer = 1;
  const char* text = "THIS MESSAGE IS LONG ENOUGH TO COVER THE MAP";  // 44 characters: tx -16
  ShowToast(W(), text, 10, 0xFFFFFF);
  EXPECT_TRUE(OverlayIs(test::Concat({DebugHud(60),
                                      {Text(44, 164, "Cannot load destination level", 0xFF0000)},
                                      PlainMinimap(),
                                      ToastBox(-22, 364, text, 0xFFFFFF)})));
}

TEST_F(OverlayTest, PauseMenuRowByRow) {
  test::PaintBackground(W());
  DrawPauseMenu(W().Frame, HudInputsOf(W()));
  EXPECT_TRUE(test::FramesEqual(W().Frame, table.Draw({})));
  W().Screen.Paused = 1;
  test::PaintBackground(W());
  DrawPauseMenu(W().Frame, HudInputsOf(W()));
  EXPECT_TRUE(test::FramesEqual(W().Frame, table.Draw(PauseMenu())));
}

// Under the open menu the overlay goes on being drawn; the panel covers what lies beneath it.
TEST_F(OverlayTest, PauseMenuCoversTheOverlayItLiesOn) {
  W().Screen.Paused = 1;
  W().Transition.CannotLoadTimer = 5;  // the line at row 164 lies under the panel
  ShowToast(W(), kBarrel.c_str(), 60, 0xFFA020);
  test::PaintBackground(W());
  DrawInfoOverlay(W().Frame, HudInputsOf(W()));
  DrawPauseMenu(W().Frame, HudInputsOf(W()));
  EXPECT_TRUE(
      test::FramesEqual(W().Frame, table.Draw(test::Concat({{Text(44, 164, "Cannot load destination level", 0xFF0000)},
                                                            PlainMinimap(),
                                                            ToastBox(106, 108, kBarrel.c_str(), 0xFFA020),
                                                            PauseMenu()}))));
}

}  // namespace
}  // namespace tavik
