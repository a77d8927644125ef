// The info overlay in its order (debug HUD, prompt, failed-load line, minimap, toast), the minimap and the pause menu.
#include "hud/overlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/compose.h"
#include "core/cp1251.h"
#include "hud/status_bar.h"
#include "hud/texts.h"
#include "hud/toast.h"
#include "hud_looks.h"
#include "sim/doors.h"
#include "sim/toast.h"
#include "world/level.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::AllOf;
using test::Look;

// The text is twelve characters at one byte each once converted, and the toast box expected for it
// follows from that length: 8 * 12 + 12 = 108 pixels wide.
constexpr Cp1251Text kBarrel("ВЗРЫВ БОЧКИ!");

// The debug HUD: the engine's name and the frame rate along the top, two lines of keys on a dark strip at the
// bottom.
::testing::AssertionResult DebugHudLooks(Look& see, uint32_t fps) {
  return AllOf(
      {see.Text(8, 8, "TAVIK ENGINE 3D (x86 MASM)", 0xFFFF00), see.Text(250, 8, "FPS: ", 0x00FFFF),
       see.Text(282, 8, std::to_string(fps), 0x00FFFF), see.Text(10, 218, "WASD: Move / Strafe | Shift: Run", 0xFFFFFF),
       see.Text(10, 228, "E:Use C:Scene M:Map F12:Shot Esc:Exit", 0x00FF00), see.Surface({0, 215, 320, 25}, 0x101010)});
}

// One grid cell of the map, 2 by 2 pixels.
struct MapCell {
  int32_t X, Y;
  uint32_t Colour;
};

// The minimap in the top right corner: a dark square in a gold frame, the grid's cells in it, the player as a
// yellow dot with a red pixel where they look (the dot's corner and that pixel by hand in each case).
::testing::AssertionResult MinimapLooks(Look& see, std::initializer_list<MapCell> cells, int32_t dotX = 256,
                                        int32_t dotY = 16, int32_t lookX = 262, int32_t lookY = 16) {
  ::testing::AssertionResult marks =
      AllOf({see.Surface({lookX, lookY, 1, 1}, 0xFF0000), see.Surface({dotX, dotY, 2, 2}, 0xFFFF00)});
  if (!marks) return marks << " (the player's marks)";
  for (const MapCell& c : cells) {
    ::testing::AssertionResult cell = see.Surface({251 + 2 * c.X, 11 + 2 * c.Y, 2, 2}, c.Colour);
    if (!cell) return cell << " (cell " << c.X << ", " << c.Y << ")";
  }
  return AllOf({see.Edge({250, 10, 66, 66}, 0xFFD000), see.Surface({251, 11, 64, 64}, 0x101010)});
}

::testing::AssertionResult CannotLoadLooks(Look& see) {
  return see.Text(44, 164, "Cannot load destination level", 0xFF0000);
}

class OverlayTest : public test::WorldTest {
 protected:
  test::Drawn Overlay() {
    return test::DrawOver(W(), [](WorldState& w) { DrawInfoOverlay(w.Frame, HudInputsOf(w)); });
  }
  test::Drawn Menu() {
    return test::DrawOver(W(), [](WorldState& w) { DrawPauseMenu(w.Frame, HudInputsOf(w)); });
  }
};

TEST_F(OverlayTest, MinimapAloneByDefault) {
  const test::Drawn d = Overlay();
  Look see = d.See();
  EXPECT_TRUE(AllOf({MinimapLooks(see, {}), see.RestUntouched()}));
}

TEST_F(OverlayTest, DebugHudOnlyWhenExactlyOne) {
  W().Fps.Fps = 59;
  W().Screen.DebugHud = 1;
  {
    const test::Drawn d = Overlay();
    Look see = d.See();
    EXPECT_TRUE(AllOf({MinimapLooks(see, {}), DebugHudLooks(see, 59), see.RestUntouched()}));
  }
  for (int32_t other : {2, 0}) {
    SCOPED_TRACE(other);
    W().Screen.DebugHud = other;
    const test::Drawn d = Overlay();
    Look see = d.See();
    EXPECT_TRUE(AllOf({MinimapLooks(see, {}), see.RestUntouched()}));
  }
}

// The frame as composed: the status bar's HP and score lie over the debug title, its weapon box over the help
// lines. Where the status bar draws, the frame is the status bar's as drawn alone; elsewhere the overlay's alone.
TEST_F(OverlayTest, DebugHudUnderTheStatusBar) {
  W().Screen.DebugHud = 1;
  W().Fps.Fps = 1000;
  W().Player.Score = 7;
  const test::Drawn alone = Overlay();
  Look seeAlone = alone.See();
  EXPECT_TRUE(AllOf({MinimapLooks(seeAlone, {}), DebugHudLooks(seeAlone, 1000), seeAlone.RestUntouched()}));
  const auto overlay = std::make_unique<FrameBuffer>(*alone.Frame);
  const test::Drawn bar = test::DrawOver(W(), [](WorldState& w) { DrawStatusBar(w.Frame, HudInputsOf(w)); });
  const auto barAlone = std::make_unique<FrameBuffer>(*bar.Frame);
  test::PaintBackground(W());
  DrawInfoOverlay(W().Frame, HudInputsOf(W()));
  DrawStatusBar(W().Frame, HudInputsOf(W()));
  int32_t wrong = 0;
  for (int32_t i = 0; i < kPixelCount; ++i) {
    const bool barDrew = barAlone->Pixels[i] != bar.Before->Pixels[i];
    if (W().Frame.Pixels[i] != (barDrew ? barAlone->Pixels[i] : overlay->Pixels[i])) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  Look see(W().Frame, *bar.Before);
  EXPECT_TRUE(see.Text(8, 8, "HP:", 0x00FF00));
  EXPECT_TRUE(see.Text(8, 20, "SCORE:", 0x00FFFF));
  EXPECT_TRUE(see.Text(233, 225, "PISTOL", 0xFFFF00));
}

TEST_F(OverlayTest, MinimapCellColoursAndHiding) {
  SetCell(W(), 0, 0, 1);
  SetCell(W(), 31, 0, 15);
  SetCell(W(), 5, 7, static_cast<uint8_t>(CellKind::DoorClosed));
  SetCell(W(), 6, 7, static_cast<uint8_t>(CellKind::DoorOpen));
  SetCell(W(), 0, 31, static_cast<uint8_t>(CellKind::Glass));
  SetCell(W(), 31, 31, static_cast<uint8_t>(CellKind::Portal));
  {
    const test::Drawn d = Overlay();
    Look see = d.See();
    EXPECT_TRUE(AllOf({MinimapLooks(see, {{0, 0, 0x808080},
                                          {31, 0, 0x808080},
                                          {5, 7, 0xE0A000},
                                          {6, 7, 0x00FF00},
                                          {0, 31, 0x808080},
                                          {31, 31, 0x808080}}),
                       see.RestUntouched()}));
  }
  W().Screen.MinimapVisible = 0;
  EXPECT_TRUE(Overlay().See().RestUntouched());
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
    const test::Drawn d = Overlay();
    Look see = d.See();
    EXPECT_TRUE(AllOf({MinimapLooks(see, {}, c.mx, c.my, c.px, c.py), see.RestUntouched()}));
  }
}

// Player at (160, 160) looking along +x: the cell ahead is (3, 2). The prompt lies a little under the centre.
TEST_F(OverlayTest, UsePromptForWhatLiesAhead) {
  struct Case {
    const char* name;
    void (*set)(WorldState&);
    const char* prompt;
    int32_t x;
    uint32_t colour;
  } cases[] = {
      {"nothing ahead", [](WorldState&) {}, nullptr, 0, 0},
      {"a door locked with a key link",
       [](WorldState& w) {
         SetCell(w, 3, 2, static_cast<uint8_t>(CellKind::DoorClosed));
         w.Level.Objects[0] = {400, 400, 1, 64, 0, 0xA905u | (3u << 16) | (2u << 24)};
         w.Level.ObjectCount = 1;
       },
       "[E] - Door", 116, 0xFFFF00},
      {"an open door", [](WorldState& w) { SetCell(w, 3, 2, static_cast<uint8_t>(CellKind::DoorOpen)); }, "[E] - Door",
       116, 0xFFFF00},
      {"a portal", [](WorldState& w) { SetCell(w, 3, 2, static_cast<uint8_t>(CellKind::Portal)); },
       "[E] - Enter Portal", 110, 0x00FFFF},
      {"an exit on a floor cell",
       [](WorldState& w) {
         w.Level.Exits[0].CellX = 3;
         w.Level.Exits[0].CellY = 2;
         w.Level.ExitCount = 1;
       },
       "[E] - Enter Portal", 110, 0x00FFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world = test::MakeWorld();
    W().Screen.MinimapVisible = 0;
    c.set(W());
    const test::Drawn d = Overlay();
    Look see = d.See();
    if (c.prompt != nullptr) {
      EXPECT_TRUE(see.Text(c.x, 140, c.prompt, c.colour));
    }
    EXPECT_TRUE(see.RestUntouched());
  }
}

TEST_F(OverlayTest, FailedLoadLineWhileItsTimerRuns) {
  W().Screen.MinimapVisible = 0;
  W().Transition.CannotLoadTimer = 90;
  {
    const test::Drawn d = Overlay();
    Look see = d.See();
    EXPECT_TRUE(AllOf({CannotLoadLooks(see), see.RestUntouched()}));
  }
  W().Transition.CannotLoadTimer = 0;
  EXPECT_TRUE(Overlay().See().RestUntouched());
}

// A toast wider than 22 characters runs over the minimap: it is drawn last, so it lies on top.
TEST_F(OverlayTest, ToastIsDrawnLastOverTheMinimap) {
  W().Screen.DebugHud = 1;
  W().Fps.Fps = 60;
  W().Transition.CannotLoadTimer = 1;
  const char* text = "THIS MESSAGE IS LONG ENOUGH TO COVER THE MAP";  // 44 characters: tx -16
  ShowToast(W(), text, 10, 0xFFFFFF);
  const test::Drawn d = Overlay();
  Look see = d.See();
  EXPECT_TRUE(AllOf({test::ToastLooks(see, -22, 364, text, 0xFFFFFF), MinimapLooks(see, {}), CannotLoadLooks(see),
                     DebugHudLooks(see, 60), see.RestUntouched()}));
}

TEST_F(OverlayTest, PauseMenuWithItsFiveItems) {
  EXPECT_TRUE(Menu().See().RestUntouched());
  W().Screen.Paused = 1;
  static constexpr Cp1251Text kTitle("== ПАУЗА ==");
  static constexpr Cp1251Text kItem1("[1] ПРОДОЛЖИТЬ");
  static constexpr Cp1251Text kItem2("[2] ОРУЖИЕ: ВКЛ/ВЫКЛ");
  static constexpr Cp1251Text kItem3("[3] ИНТЕРФЕЙС: ЧИСТЫЙ/ИНФО");
  static constexpr Cp1251Text kItem4("[4] ПЕРЕЗАПУСК УРОВНЯ");
  static constexpr Cp1251Text kItem5("[5] ВЫХОД В WINDOWS");
  const char* const texts[6] = {kTitle.c_str(), kItem1.c_str(), kItem2.c_str(),
                                kItem3.c_str(), kItem4.c_str(), kItem5.c_str()};
  const test::Drawn d = Menu();
  Look see = d.See();
  EXPECT_TRUE(AllOf({test::PauseMenuLooks(see, texts), see.RestUntouched()}));
}

// Under the open menu the overlay goes on being drawn; the panel covers what lies beneath it.
TEST_F(OverlayTest, PauseMenuCoversTheOverlayItLiesOn) {
  W().Screen.Paused = 1;
  W().Transition.CannotLoadTimer = 5;  // the line at row 164 lies under the panel, its end beside it
  ShowToast(W(), kBarrel.c_str(), 60, 0xFFA020);
  const test::Drawn d = test::DrawOver(W(), [](WorldState& w) {
    DrawInfoOverlay(w.Frame, HudInputsOf(w));
    DrawPauseMenu(w.Frame, HudInputsOf(w));
  });
  const char* const texts[6] = {
      EngineText(W().Texts, EngineTextId::PauseTitle),  EngineText(W().Texts, EngineTextId::ResumeItem),
      EngineText(W().Texts, EngineTextId::WeaponsItem), EngineText(W().Texts, EngineTextId::HudItem),
      EngineText(W().Texts, EngineTextId::RestartItem), EngineText(W().Texts, EngineTextId::QuitItem)};
  Look see = d.See();
  EXPECT_TRUE(AllOf({test::PauseMenuLooks(see, texts), test::ToastLooks(see, 106, 108, kBarrel.c_str(), 0xFFA020),
                     MinimapLooks(see, {}), CannotLoadLooks(see), see.RestUntouched()}));
}

}  // namespace
}  // namespace tavik
