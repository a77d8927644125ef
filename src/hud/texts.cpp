// The engine's own texts in both sets. The Russian set is the engine's first language and stays byte for byte what
// it has always drawn; the English set says the same things, as short as the layout around each text wants.
#include "hud/texts.h"

#include "core/cp1251.h"

namespace tavik {

namespace {

constexpr Cp1251Text kRuPauseTitle("== ПАУЗА ==");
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

// The quit item names what the player goes back to; only on Windows is that Windows.
#if defined(_WIN32)
constexpr char kEnQuit[] = "[5] EXIT TO WINDOWS";
#else
constexpr char kEnQuit[] = "[5] EXIT TO DESKTOP";
#endif

struct TextPair {
  const char* Russian;
  const char* English;
};

// By EngineTextId. The title keeps the Russian title's 11 characters so that it stays centred over the panel,
// and the death banner its 23, so that it sits where the Russian one does in the banner.
constexpr TextPair kTexts[] = {
    {kRuPauseTitle.c_str(), "== PAUSE =="},
    {kRuResume.c_str(), "[1] RESUME"},
    {kRuWeapons.c_str(), "[2] WEAPONS: ON/OFF"},
    {kRuHud.c_str(), "[3] HUD: CLEAN/INFO"},
    {kRuRestart.c_str(), "[4] RESTART LEVEL"},
    {kRuQuit.c_str(), kEnQuit},
    {kRuDeath.c_str(), "YOU ARE DEAD! PRESS [R]"},
    // The prompts and the failed-load line were English from the start; both sets share them.
    {"[E] - Door", "[E] - Door"},
    {"[E] - Enter Portal", "[E] - Enter Portal"},
    {"Cannot load destination level", "Cannot load destination level"},
    {kRuVolume.c_str(), "VOLUME: "},
    {kRuSaved.c_str(), "GAME SAVED"},
    {kRuSaveFailed.c_str(), "COULD NOT SAVE"},
    {kRuLoaded.c_str(), "GAME LOADED"},
    {kRuLoadFailed.c_str(), "NOT LOADED"},
    {kRuNoSave.c_str(), "NO SAVE"},
    {kRuLevelChanged.c_str(), "LEVEL CHANGED"},
    {kRuDamaged.c_str(), "FILE DAMAGED"},
    {kRuSettingsNotSaved.c_str(), "SETTINGS NOT SAVED"},
};
static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == static_cast<size_t>(EngineTextId::Count));

constexpr Cp1251Text kRuDoorOpen("ДВЕРЬ ОТКРЫТА");
constexpr Cp1251Text kRuDoorClosed("ДВЕРЬ ЗАКРЫТА");
constexpr Cp1251Text kRuDoorLocked("ДВЕРЬ ЗАПЕРТА");
constexpr Cp1251Text kRuSwitchOn("ПЕРЕКЛЮЧАТЕЛЬ: ВКЛ");
constexpr Cp1251Text kRuSwitchOff("ПЕРЕКЛЮЧАТЕЛЬ: ВЫКЛ");
constexpr Cp1251Text kRuMedkit("АПТЕЧКА +25 ЗДОРОВЬЯ");
constexpr Cp1251Text kRuAmmo("БОЕПРИПАСЫ +20 ПАТРОНОВ");
constexpr Cp1251Text kRuKey("ПОЛУЧЕН КЛЮЧ");
constexpr Cp1251Text kRuBarrel("ВЗРЫВ БОЧКИ!");

constexpr ToastTexts kToasts[kToastTextCount] = {
    {kRuDoorOpen.c_str(), "DOOR OPENED"},
    {kRuDoorClosed.c_str(), "DOOR CLOSED"},
    {kRuDoorLocked.c_str(), "DOOR LOCKED"},
    {kRuSwitchOn.c_str(), "SWITCH: ON"},
    {kRuSwitchOff.c_str(), "SWITCH: OFF"},
    // The medkit's message says +25 whatever it heals, in both sets.
    {kRuMedkit.c_str(), "MEDKIT +25 HEALTH"},
    {kRuAmmo.c_str(), "AMMO +20 ROUNDS"},
    {kRuKey.c_str(), "GOT A KEY"},
    {kRuBarrel.c_str(), "BARREL EXPLODED!"},
};

int32_t LengthOf(const char* text) {
  int32_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

bool SameBytes(const char* a, const char* b, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

const char* EngineTextIn(bool english, EngineTextId id) {
  auto index = static_cast<int32_t>(id);
  if (index < 0 || index >= static_cast<int32_t>(EngineTextId::Count)) return "";
  return english ? kTexts[index].English : kTexts[index].Russian;
}

const char* EngineText(const HudTexts& texts, EngineTextId id) { return EngineTextIn(texts.English != 0, id); }

const ToastTexts& ToastTextPair(int32_t index) { return kToasts[index < 0 || index >= kToastTextCount ? 0 : index]; }

const char* ToastTextShown(const HudTexts& texts, const char* posted, int32_t& length) {
  if (texts.English == 0) return posted;
  for (const ToastTexts& pair : kToasts) {
    if (LengthOf(pair.Russian) == length && SameBytes(pair.Russian, posted, length)) {
      length = LengthOf(pair.English);
      return pair.English;
    }
  }
  return posted;
}

}  // namespace tavik
