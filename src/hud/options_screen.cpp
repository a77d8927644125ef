// Drawing the options screen over the game's picture, in the player's language.
#include "hud/options_screen.h"

#include <cstdio>

#include "core/cp1251.h"
#include "hud/key_names.h"
#include "render/framebuffer.h"

namespace tavik {

namespace {

// Draws the options list from the menu state and the player's options, changing neither.
// DrawOptionsScreen paints the panel, then walks the visible window of rows; a row's number picks
// its label from kRows, and beside it go either its key bindings or the value that ValueText
// writes. In chooses the Russian or the English half of a Words pair, so both languages share one
// layout. Later drawing covers earlier, so each background has to come before the text on it.
struct Words {
  const char* Russian;
  const char* English;
};

// Named objects at namespace scope, because kRows is built at compile time and a pointer stored in
// it has to refer to static storage.
constexpr Cp1251Text kRuTitle("== НАСТРОЙКИ ==");
constexpr Cp1251Text kRuHint("ENTER ИЗМЕНИТЬ  DEL СБРОС  ESC ВЫХОД");
constexpr Cp1251Text kRuPress("НАЖМИТЕ КЛАВИШУ (ESC - ОТМЕНА)");
constexpr Cp1251Text kRuOn("ВКЛ");
constexpr Cp1251Text kRuOff("ВЫКЛ");
constexpr Cp1251Text kRuLanguage("РУССКИЙ");
constexpr Cp1251Text kRuSlot("СЛОТ");

constexpr Cp1251Text kRuMouseSpeed("СКОРОСТЬ МЫШИ");
constexpr Cp1251Text kRuMouseInvert("ИНВЕРСИЯ МЫШИ");
constexpr Cp1251Text kRuAlwaysRun("ВСЕГДА БЕГОМ");
constexpr Cp1251Text kRuSound("ГРОМКОСТЬ");
constexpr Cp1251Text kRuMusic("МУЗЫКА");
constexpr Cp1251Text kRuLanguageRow("ЯЗЫК");
constexpr Cp1251Text kRuFullScreen("ПОЛНЫЙ ЭКРАН");
constexpr Cp1251Text kRuSave("СОХРАНИТЬ");
constexpr Cp1251Text kRuLoad("ЗАГРУЗИТЬ");
constexpr Cp1251Text kRuDone("ГОТОВО");

constexpr Cp1251Text kRuForward("ВПЕРЕД");
constexpr Cp1251Text kRuBackward("НАЗАД");
constexpr Cp1251Text kRuStrafeLeft("ШАГ ВЛЕВО");
constexpr Cp1251Text kRuStrafeRight("ШАГ ВПРАВО");
constexpr Cp1251Text kRuTurnLeft("ПОВОРОТ ВЛЕВО");
// The longest binding label: 14 characters of 8 pixels from x 16 end at 128, just short of the
// first key column at 132. A longer one would run into the key's name.
constexpr Cp1251Text kRuTurnRight("ПОВОРОТ ВПРАВО");
constexpr Cp1251Text kRuRun("БЕГ");
constexpr Cp1251Text kRuUse("ДЕЙСТВИЕ");
constexpr Cp1251Text kRuFire("ОГОНЬ");
// The next three label the actions Weapon1, Weapon2 and Weapon3, in that order.
constexpr Cp1251Text kRuKnife("НОЖ");
constexpr Cp1251Text kRuPistol("ПИСТОЛЕТ");
constexpr Cp1251Text kRuShotgun("ДРОБОВИК");
constexpr Cp1251Text kRuFlashlight("ФОНАРИК");
constexpr Cp1251Text kRuLighting("ОСВЕЩЕНИЕ");
constexpr Cp1251Text kRuMinimap("КАРТА");
constexpr Cp1251Text kRuDebugHud("ОТЛАДКА");
constexpr Cp1251Text kRuScene("СЦЕНА");
constexpr Cp1251Text kRuSkipScene("ПРОПУСК СЦЕНЫ");
constexpr Cp1251Text kRuRestart("ПЕРЕЗАПУСК");
constexpr Cp1251Text kRuPause("ПАУЗА");
constexpr Cp1251Text kRuScreenshot("СНИМОК ЭКРАНА");
constexpr Cp1251Text kRuQuickSave("БЫСТР. СОХР.");
constexpr Cp1251Text kRuQuickLoad("БЫСТР. ЗАГР.");

// By OptionRow up to the first binding, then by Action, then the last row.
constexpr Words kRows[kOptionRowCount] = {
    {kRuMouseSpeed.c_str(), "MOUSE SPEED"},
    {kRuMouseInvert.c_str(), "INVERT MOUSE"},
    {kRuAlwaysRun.c_str(), "ALWAYS RUN"},
    {kRuSound.c_str(), "SOUND VOLUME"},
    {kRuMusic.c_str(), "MUSIC VOLUME"},
    {kRuLanguageRow.c_str(), "LANGUAGE"},
    {kRuFullScreen.c_str(), "FULL SCREEN"},
    {kRuSave.c_str(), "SAVE GAME"},
    {kRuLoad.c_str(), "LOAD GAME"},
    {kRuForward.c_str(), "FORWARD"},
    {kRuBackward.c_str(), "BACKWARD"},
    {kRuStrafeLeft.c_str(), "STRAFE LEFT"},
    {kRuStrafeRight.c_str(), "STRAFE RIGHT"},
    {kRuTurnLeft.c_str(), "TURN LEFT"},
    {kRuTurnRight.c_str(), "TURN RIGHT"},
    {kRuRun.c_str(), "RUN"},
    {kRuUse.c_str(), "USE"},
    {kRuFire.c_str(), "FIRE"},
    {kRuKnife.c_str(), "KNIFE"},
    {kRuPistol.c_str(), "PISTOL"},
    {kRuShotgun.c_str(), "SHOTGUN"},
    {kRuFlashlight.c_str(), "FLASHLIGHT"},
    {kRuLighting.c_str(), "LIGHTING"},
    {kRuMinimap.c_str(), "MINIMAP"},
    {kRuDebugHud.c_str(), "DEBUG HUD"},
    {kRuScene.c_str(), "PLAY SCENE"},
    {kRuSkipScene.c_str(), "SKIP SCENE"},
    {kRuRestart.c_str(), "RESTART"},
    {kRuPause.c_str(), "PAUSE MENU"},
    {kRuScreenshot.c_str(), "SCREENSHOT"},
    {kRuQuickSave.c_str(), "QUICK SAVE"},
    {kRuQuickLoad.c_str(), "QUICK LOAD"},
    {kRuDone.c_str(), "DONE"},
};

constexpr uint32_t kPanel = 0x181818;
constexpr uint32_t kEdge = 0x3C3C3C;
constexpr uint32_t kAccent = 0x2DA5E0;
constexpr uint32_t kLabel = 0xCDCDCD;
constexpr uint32_t kValue = 0xFFFFFF;
constexpr uint32_t kDim = 0x8A8A8A;
// With "PAD-" cut off, the pad's A and the A key both read "A"; this colour is what tells them
// apart.
constexpr uint32_t kPadName = 0xE8B84A;
constexpr int32_t kRowHeight = 9;
constexpr int32_t kFirstRowY = 30;
constexpr int32_t kValueX = 160;
// Columns stand 64 pixels apart, room for 8 characters; BACKSPC takes 7. Raising kBindingSlots
// without adding an x here would leave the new column at 0.
constexpr int32_t kColumnX[kBindingSlots] = {132, 196, 260};

// The result points at the text itself, so it outlives a temporary Words passed in.
const char* In(const HudInputs& w, const Words& words) { return w.Texts.English != 0 ? words.English : words.Russian; }

// The short name of a binding on screen: the pad's without "PAD-" (and in the pad's colour), so that every name
// fits its column.
void ShownKeyName(int32_t code, char (&text)[16]) {
  // Code 0 is an empty slot. KeyName would spell it "#00", as it does any code without a name.
  if (code == 0) {
    std::snprintf(text, sizeof text, "-");
    return;
  }
  char name[16];
  KeyName(code, name);
  // Skipping four characters turns "PAD-LT" into "LT". This relies on every pad code having a
  // "PAD-" entry in KeyName's table: the "#" form is only three characters long, so the skip would
  // start beyond its end.
  if (IsPadKey(code)) {
    std::snprintf(text, sizeof text, "%s", name + 4);
  } else {
    std::snprintf(text, sizeof text, "%s", name);
  }
}

// The text parameter is a reference to an array, so sizeof gives the full 32 bytes and snprintf
// cuts anything longer. As a plain pointer it would give the pointer's size.
void ValueText(const HudInputs& w, OptionRow row, char (&text)[32]) {
  const PlayerOptions& o = w.Options;
  const Words onOff{o.MouseInvert != 0 ? kRuOn.c_str() : kRuOff.c_str(), o.MouseInvert != 0 ? "ON" : "OFF"};
  auto flag = [&w](int32_t on) {
    return In(w, Words{on != 0 ? kRuOn.c_str() : kRuOff.c_str(), on != 0 ? "ON" : "OFF"});
  };
  switch (row) {
    case OptionRow::MouseSpeed:
      std::snprintf(text, sizeof text, "< %d >", o.MouseSpeed);
      return;
    case OptionRow::MouseInvert:
      std::snprintf(text, sizeof text, "%s", In(w, onOff));
      return;
    case OptionRow::AlwaysRun:
      std::snprintf(text, sizeof text, "%s", flag(o.AlwaysRun));
      return;
    case OptionRow::SoundVolume:
      std::snprintf(text, sizeof text, "< %d >", o.Volume);
      return;
    case OptionRow::MusicVolume:
      std::snprintf(text, sizeof text, "< %d >", o.MusicVolume);
      return;
    case OptionRow::Language:
      // Follows the language being drawn, and names that language in its own words.
      std::snprintf(text, sizeof text, "%s", w.Texts.English != 0 ? "ENGLISH" : kRuLanguage.c_str());
      return;
    case OptionRow::FullScreen:
      std::snprintf(text, sizeof text, "%s", flag(o.FullScreen));
      return;
    case OptionRow::SaveSlot:
    case OptionRow::LoadSlot:
      std::snprintf(text, sizeof text, "< %s %d >", In(w, Words{kRuSlot.c_str(), "SLOT"}), w.Menu.Slot);
      return;
    default:
      // Done has no value, so its row shows the label alone.
      text[0] = 0;
      return;
  }
}

}  // namespace

void DrawOptionsScreen(FrameBuffer& frame, const HudInputs& w) {
  const OptionsScreenState& menu = w.Menu;
  if (menu.Open == 0) return;
  FillRect(frame, 6, 6, 308, 228, kPanel);
  DrawRectOutline(frame, 6, 6, 308, 228, kEdge);
  FillRect(frame, 6, 6, 308, 2, kAccent);
  const char* title = In(w, Words{kRuTitle.c_str(), "== OPTIONS =="});
  // Windows-1251 uses one byte per character, so counting bytes gives the width: the Russian
  // title's 15 make 120 pixels.
  int32_t titleLength = 0;
  while (title[titleLength] != 0) ++titleLength;
  DrawText(frame, (kScreenWidth - 8 * titleLength) / 2, 13, title, 0xDEDEDE);
  FillRect(frame, 12, 24, 296, 1, kEdge);
  // Top must not be negative, since Top + i indexes kRows directly; the upper end is checked here.
  for (int32_t i = 0; i < kOptionRowsShown && menu.Top + i < kOptionRowCount; ++i) {
    const int32_t index = menu.Top + i;
    const auto row = static_cast<OptionRow>(index);
    const int32_t y = kFirstRowY + i * kRowHeight;
    const bool selected = index == menu.Row;
    const bool binding = row >= OptionRow::FirstBinding && row < OptionRow::Done;
    if (selected) {
      FillRect(frame, 10, y - 1, 300, kRowHeight, 0x353535);
      FillRect(frame, 10, y - 1, 2, kRowHeight, kAccent);
    }
    DrawText(frame, 16, y, In(w, kRows[index]), selected ? kValue : kLabel);
    if (binding) {
      // Binding rows follow the order of Action, so the distance from FirstBinding is the action's
      // index: FIRE, eight rows after FORWARD, reads Codes[8].
      const int32_t* codes = w.Options.Bindings.Codes[index - static_cast<int32_t>(OptionRow::FirstBinding)];
      for (int32_t slot = 0; slot < kBindingSlots; ++slot) {
        char text[16];
        ShownKeyName(codes[slot], text);
        const bool current = selected && slot == menu.Column;
        if (current)
          FillRect(frame, kColumnX[slot] - 2, y - 1, 60, kRowHeight, menu.Waiting != 0 ? 0x7A5A1E : 0x1E4A6A);
        // While a key is awaited, the dots replace the name in the current cell alone; the colour
        // still comes from the code bound there.
        DrawText(frame, kColumnX[slot], y, menu.Waiting != 0 && current ? "..." : text,
                 codes[slot] == 0 ? kDim : (IsPadKey(codes[slot]) ? kPadName : kValue));
      }
    } else {
      char text[32];
      ValueText(w, row, text);
      DrawText(frame, kValueX, y, text, kValue);
    }
  }
  FillRect(frame, 12, 212, 296, 1, kEdge);
  // The longest hint, the English one for a key press, has 37 characters: 296 pixels, exactly as
  // wide as the rule above it.
  const char* hint = menu.Waiting != 0 ? In(w, Words{kRuPress.c_str(), "PRESS A KEY OR A BUTTON (ESC: CANCEL)"})
                                       : In(w, Words{kRuHint.c_str(), "ENTER CHANGE  DEL CLEAR  ESC DONE"});
  int32_t hintLength = 0;
  while (hint[hintLength] != 0) ++hintLength;
  DrawText(frame, (kScreenWidth - 8 * hintLength) / 2, 219, hint, kDim);
  // Where the list stands: the first row shown of all of them.
  const int32_t barHeight = 180 * kOptionRowsShown / kOptionRowCount;
  // At Top 0 the bar starts at 28, and at the last possible Top it ends at 208. Multiplying before
  // dividing keeps the steps in between. The list must have more rows than are shown, or this
  // divides by zero.
  const int32_t barTop = 28 + (180 - barHeight) * menu.Top / (kOptionRowCount - kOptionRowsShown);
  FillRect(frame, 309, barTop, 2, barHeight, kEdge);
}

}  // namespace tavik
