// The engine's two sets of texts: every text in both, the Russian set byte for byte the default, and the screens
// drawn with the English set (pause menu, death banner, toasts); level texts stay the level's own.
#include "hud/texts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/compose.h"
#include "core/cp1251.h"
#include "hud/overlay.h"
#include "hud/status_bar.h"
#include "hud/toast.h"
#include "hud_looks.h"
#include "sim/scene.h"
#include "sim/toast.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::AllOf;
using test::Look;

// Checks the engine's texts at two levels. Tables written out by hand give the expected Russian
// and English of each text, and the first two tests compare the lookups with them directly. The
// fixture's tests then set W().Texts.English, build the HUD inputs from that world and draw, so
// the flag has to be set before the drawing call. Except for subtitles, where two whole frames are
// compared, a Look checks the expected texts first and then that the rest of the picture is
// untouched.
constexpr Cp1251Text kRuTitle("== ПАУЗА ==");
constexpr Cp1251Text kRuResume("[1] ПРОДОЛЖИТЬ");
constexpr Cp1251Text kRuWeapons("[2] ОРУЖИЕ: ВКЛ/ВЫКЛ");
constexpr Cp1251Text kRuHud("[3] ИНТЕРФЕЙС: ЧИСТЫЙ/ИНФО");
constexpr Cp1251Text kRuRestart("[4] ПЕРЕЗАПУСК УРОВНЯ");
constexpr Cp1251Text kRuQuit("[5] ВЫХОД В WINDOWS");
constexpr Cp1251Text kRuDeath("ВЫ ПОГИБЛИ! НАЖМИТЕ [R]");
constexpr Cp1251Text kRuVolume("ГРОМКОСТЬ: ");
constexpr Cp1251Text kRuSaved("ИГРА СОХРАНЕНА");
constexpr Cp1251Text kRuSaveFailed("НЕ УДАЛОСЬ СОХРАНИТЬ");
constexpr Cp1251Text kRuLoaded("ИГРА ЗАГРУЖЕНА");
constexpr Cp1251Text kRuLoadFailed("НЕ ЗАГРУЖЕНО");
constexpr Cp1251Text kRuNoSave("НЕТ СОХРАНЕНИЯ");
constexpr Cp1251Text kRuLevelChanged("УРОВЕНЬ ИЗМЕНЕН");
constexpr Cp1251Text kRuDamaged("ФАЙЛ ПОВРЕЖДЕН");
constexpr Cp1251Text kRuSettingsNotSaved("НАСТРОЙКИ НЕ СОХРАНЕНЫ");
#if defined(_WIN32)
// Only the English line depends on the platform; the Russian one expects WINDOWS on every build.
constexpr char kEnQuit[] = "[5] EXIT TO WINDOWS";
#else
constexpr char kEnQuit[] = "[5] EXIT TO DESKTOP";
#endif

// The pointers are borrowed: they lead to literals or to the constants above, which live as long
// as the program.
struct TextRow {
  EngineTextId id;
  const char* russian;
  const char* english;
};

// Each row carries its id, so the order of rows is free. The two prompts and the load error read
// the same in both sets.
const TextRow kTextRows[] = {
    {EngineTextId::PauseTitle, kRuTitle.c_str(), "== PAUSE =="},
    {EngineTextId::ResumeItem, kRuResume.c_str(), "[1] RESUME"},
    {EngineTextId::WeaponsItem, kRuWeapons.c_str(), "[2] WEAPONS: ON/OFF"},
    {EngineTextId::HudItem, kRuHud.c_str(), "[3] HUD: CLEAN/INFO"},
    {EngineTextId::RestartItem, kRuRestart.c_str(), "[4] RESTART LEVEL"},
    {EngineTextId::QuitItem, kRuQuit.c_str(), kEnQuit},
    {EngineTextId::DeathBanner, kRuDeath.c_str(), "YOU ARE DEAD! PRESS [R]"},
    {EngineTextId::DoorPrompt, "[E] - Door", "[E] - Door"},
    {EngineTextId::PortalPrompt, "[E] - Enter Portal", "[E] - Enter Portal"},
    {EngineTextId::CannotLoad, "Cannot load destination level", "Cannot load destination level"},
    {EngineTextId::VolumeLabel, kRuVolume.c_str(), "VOLUME: "},
    {EngineTextId::GameSaved, kRuSaved.c_str(), "GAME SAVED"},
    {EngineTextId::SaveFailed, kRuSaveFailed.c_str(), "COULD NOT SAVE"},
    {EngineTextId::GameLoaded, kRuLoaded.c_str(), "GAME LOADED"},
    {EngineTextId::LoadFailed, kRuLoadFailed.c_str(), "NOT LOADED"},
    {EngineTextId::NoSave, kRuNoSave.c_str(), "NO SAVE"},
    {EngineTextId::SaveLevelChanged, kRuLevelChanged.c_str(), "LEVEL CHANGED"},
    {EngineTextId::SaveDamaged, kRuDamaged.c_str(), "FILE DAMAGED"},
    {EngineTextId::SettingsNotSaved, kRuSettingsNotSaved.c_str(), "SETTINGS NOT SAVED"},
};

TEST(EngineTextsTest, EveryTextInBothSets) {
  // Only the number of rows is compared with Count, so each id must have exactly one row here.
  ASSERT_EQ(sizeof(kTextRows) / sizeof(kTextRows[0]), static_cast<size_t>(EngineTextId::Count));
  for (const TextRow& row : kTextRows) {
    // STREQ compares the bytes up to the NUL, not the pointers; on a failure the id is printed as
    // a number.
    EXPECT_STREQ(EngineTextIn(false, row.id), row.russian) << static_cast<int>(row.id);
    EXPECT_STREQ(EngineTextIn(true, row.id), row.english) << static_cast<int>(row.id);
  }
}

// The texts the simulation posts, as it posts them, and what an English player reads instead.
constexpr Cp1251Text kDoorOpen("ДВЕРЬ ОТКРЫТА");
constexpr Cp1251Text kDoorClosed("ДВЕРЬ ЗАКРЫТА");
constexpr Cp1251Text kDoorLocked("ДВЕРЬ ЗАПЕРТА");
constexpr Cp1251Text kSwitchOn("ПЕРЕКЛЮЧАТЕЛЬ: ВКЛ");
constexpr Cp1251Text kSwitchOff("ПЕРЕКЛЮЧАТЕЛЬ: ВЫКЛ");
constexpr Cp1251Text kMedkit("АПТЕЧКА +25 ЗДОРОВЬЯ");
constexpr Cp1251Text kAmmo("БОЕПРИПАСЫ +20 ПАТРОНОВ");
constexpr Cp1251Text kKey("ПОЛУЧЕН КЛЮЧ");
constexpr Cp1251Text kBarrel("ВЗРЫВ БОЧКИ!");

// Order matters here, unlike in kTextRows: row i is compared with ToastTextPair(i).
const ToastTexts kToastRows[] = {
    {kDoorOpen.c_str(), "DOOR OPENED"}, {kDoorClosed.c_str(), "DOOR CLOSED"}, {kDoorLocked.c_str(), "DOOR LOCKED"},
    {kSwitchOn.c_str(), "SWITCH: ON"},  {kSwitchOff.c_str(), "SWITCH: OFF"},  {kMedkit.c_str(), "MEDKIT +25 HEALTH"},
    {kAmmo.c_str(), "AMMO +20 ROUNDS"}, {kKey.c_str(), "GOT A KEY"},          {kBarrel.c_str(), "BARREL EXPLODED!"},
};

TEST(EngineTextsTest, EveryToastInBothSets) {
  // A fatal check, because the loop runs to kToastTextCount and would read past a shorter table.
  ASSERT_EQ(sizeof(kToastRows) / sizeof(kToastRows[0]), static_cast<size_t>(kToastTextCount));
  for (int32_t i = 0; i < kToastTextCount; ++i) {
    EXPECT_STREQ(ToastTextPair(i).Russian, kToastRows[i].Russian) << i;
    EXPECT_STREQ(ToastTextPair(i).English, kToastRows[i].English) << i;
  }
}

// A toast's box is centred on the screen, sized for the text drawn.
::testing::AssertionResult ShowsToast(const test::Drawn& d, const char* text, uint32_t colour) {
  // CP1251 has one byte to a character, so strlen counts the 8-pixel glyphs.
  const auto width = static_cast<int32_t>(8 * std::strlen(text));
  Look see = d.See();
  // "DOOR OPENED" has 11 characters: 88 pixels of text, so the box starts at 110 and is 100 wide.
  // Its 13-character Russian form gives 102 and 116, so a box sized for the posted text would not
  // pass. The braces are evaluated left to right, which puts RestUntouched after ToastLooks on the
  // same Look.
  return AllOf({test::ToastLooks(see, (320 - width) / 2 - 6, width + 12, text, colour), see.RestUntouched()});
}

class EnglishScreensTest : public test::WorldTest {
 protected:
  // No tick runs here, so the toast's time does not count down between posting and drawing.
  test::Drawn Toast() {
    return test::DrawOver(W(), [](WorldState& w) { DrawToast(w.Frame, HudInputsOf(w)); });
  }
};

TEST_F(EnglishScreensTest, PauseMenuInEachSet) {
  W().Screen.Paused = 1;
  // The title comes first, then the items by number; both arrays must keep the same order.
  const char* const russian[6] = {kRuTitle.c_str(), kRuResume.c_str(),  kRuWeapons.c_str(),
                                  kRuHud.c_str(),   kRuRestart.c_str(), kRuQuit.c_str()};
  const char* const english[6] = {"== PAUSE ==",         "[1] RESUME",        "[2] WEAPONS: ON/OFF",
                                  "[3] HUD: CLEAN/INFO", "[4] RESTART LEVEL", kEnQuit};
  for (const bool inEnglish : {false, true}) {
    SCOPED_TRACE(inEnglish ? "English" : "Russian");
    // The same world is drawn twice, with only this flag changed between the passes.
    W().Texts.English = inEnglish ? 1 : 0;
    const test::Drawn d = test::DrawOver(W(), [](WorldState& w) { DrawPauseMenu(w.Frame, HudInputsOf(w)); });
    Look see = d.See();
    EXPECT_TRUE(AllOf({test::PauseMenuLooks(see, inEnglish ? english : russian), see.RestUntouched()}));
  }
}

TEST_F(EnglishScreensTest, DeathBannerInEachSet) {
  W().Weapons.WeaponsEnabled = 0;
  W().Player.Dead = 1;
  for (const bool english : {false, true}) {
    W().Texts.English = english ? 1 : 0;
    const test::Drawn d = test::DrawOver(W(), [](WorldState& w) { DrawStatusBar(w.Frame, HudInputsOf(w)); });
    Look see = d.See();
    // Both banners are 23 characters long, so only the glyphs, not the length, tell the sets
    // apart.
    EXPECT_TRUE(AllOf(
        {test::DeathBannerLooks(see, english ? "YOU ARE DEAD! PRESS [R]" : kRuDeath.c_str()), see.RestUntouched()}))
        << (english ? "English" : "Russian");
  }
}

// The slot keeps the posted Russian bytes (replays and traces record them); the box is sized for what is drawn.
TEST_F(EnglishScreensTest, ToastsAreDrawnInTheChosenSetAndPostedInRussian) {
  W().Texts.English = 1;
  for (const ToastTexts& row : kToastRows) {
    ShowToast(W(), row.Russian, 50, 0x00FF00);
    EXPECT_TRUE(ShowsToast(Toast(), row.English, 0x00FF00)) << row.English;
    // Checked after the drawing, so a translation written back into the slot would show.
    EXPECT_STREQ(W().Message.Text, row.Russian);
  }
  // Back to Russian in the same world: the choice is made at each drawing, and nothing may linger
  // from the English toasts.
  W().Texts.English = 0;
  ShowToast(W(), kDoorLocked.c_str(), 50, 0xFFFF00);
  EXPECT_TRUE(ShowsToast(Toast(), kDoorLocked.c_str(), 0xFFFF00));
}

// Only the engine's own messages have an English form: any other bytes, or the start of one of them, are drawn
// as they were posted.
TEST_F(EnglishScreensTest, OtherToastTextsAreDrawnAsPosted) {
  W().Texts.English = 1;
  // These 5 characters begin three of the engine's door messages, so a match by prefix would draw
  // the wrong text. Drawn as posted, they take 40 pixels in a box 52 wide from column 134.
  static constexpr Cp1251Text kOther("ДВЕРЬ");
  for (const char* text : {kOther.c_str(), "SECRET FOUND", "ДВЕРЬ ОТКРЫТАX"}) {
    ShowToast(W(), text, 50, 0xFFFFFF);
    EXPECT_TRUE(ShowsToast(Toast(), text, 0xFFFFFF)) << text;
  }
}

// A subtitle is the level's own text: the English set draws it byte for byte as the Russian set does.
TEST_F(EnglishScreensTest, SubtitlesAreNeverTranslated) {
  // The same bytes as kDoorOpen, which does have an English form as a toast; a lookup by bytes
  // applied to subtitles would be caught.
  static constexpr Cp1251Text kLine("ДВЕРЬ ОТКРЫТА");
  // Length leaves out the closing NUL, so one byte more is copied.
  std::memcpy(W().Level.Texts[0].Bytes, kLine.c_str(), kLine.Length + 1);
  W().Level.TextCount = 1;
  W().Scene.Active = 1;
  // An index into Level.Texts: slot 0, filled above and covered by a TextCount of 1.
  W().Scene.SubtitleText = 0;
  test::PaintBackground(W());
  DrawInfoOverlay(W().Frame, HudInputsOf(W()));
  // A copy, since the second drawing overwrites the same W().Frame.
  const FrameBuffer russian = W().Frame;
  W().Texts.English = 1;
  // Without a fresh background the first subtitle's pixels would remain, and a second pass that
  // drew nothing would still match.
  test::PaintBackground(W());
  DrawInfoOverlay(W().Frame, HudInputsOf(W()));
  EXPECT_TRUE(test::FramesEqual(W().Frame, russian));
}

}  // namespace
}  // namespace tavik
