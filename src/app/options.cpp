// Launch options: the project settings file and the command line.
#include "app/options.h"

#include "platform/platform.h"

namespace tavik {

namespace {

constexpr uint32_t kSettingsBytes = 1023;

void SetWeapons(WorldState& w, bool on) {
  w.Weapons.WeaponsEnabled = on ? 1 : 0;
  w.Weapons.WeaponMode = on ? 1 : 0;
  w.Weapons.CurrentWeapon = on ? Weapon::Pistol : Weapon::None;
  w.Weapons.CrosshairOn = on ? 1 : 0;
}

uint8_t Fold(char c) {
  auto b = static_cast<uint8_t>(c);
  return (b >= 0x41 && b <= 0x5A) ? static_cast<uint8_t>(b + 0x20) : b;
}

// Where word first occurs in text, folding ASCII capitals only; the byte after it, or nullptr.
const char* FindNoCase(const char* text, const char* word) {
  if (text == nullptr || word == nullptr) return nullptr;
  for (const char* start = text; *start != 0; ++start) {
    int32_t i = 0;
    while (word[i] != 0 && Fold(start[i]) == Fold(word[i])) ++i;
    if (word[i] == 0) return start + i;
  }
  return nullptr;
}

// The number written right after the first occurrence of word ("Volume=70"): one to three digits, then anything but
// a digit. A value that is missing, longer or outside min..max leaves the setting as it was.
void ReadSettingNumber(const char* text, const char* word, int32_t min, int32_t max, int32_t& setting) {
  const char* digits = FindNoCase(text, word);
  if (digits == nullptr) return;
  int32_t value = 0;
  int32_t count = 0;
  while (digits[count] >= '0' && digits[count] <= '9') {
    if (++count > 3) return;
    value = value * 10 + (digits[count - 1] - '0');
  }
  if (count == 0 || value < min || value > max) return;
  setting = value;
}

// The player's own settings. They come before the weapon words, which may end the reading early.
void ReadPlayerSettings(WorldState& w, const char* text) {
  if (ContainsNoCase(text, "english")) w.Texts.English = 1;
  if (ContainsNoCase(text, "MouseTurn=0")) w.Options.MouseTurning = 0;
  ReadSettingNumber(text, "MouseSpeed=", kMouseSpeedMin, kMouseSpeedMax, w.Options.MouseSpeed);
  ReadSettingNumber(text, "Volume=", 0, kVolumeMax, w.Options.Volume);
}

}  // namespace

int32_t ContainsNoCase(const char* text, const char* word) {
  if (text == nullptr || text[0] == 0 || word == nullptr) return 0;
  for (const char* start = text; *start != 0; ++start) {
    int32_t i = 0;
    while (word[i] != 0 && Fold(start[i]) == Fold(word[i])) ++i;
    if (word[i] == 0) return 1;
  }
  return 0;
}

void ReadProjectSettings(WorldState& w) {
  PlatformHandle file = OpenFileForReading("project.tavikproj");
  if (file == 0) return;
  char text[kSettingsBytes + 1];
  uint32_t got = ReadFileBytes(file, text, kSettingsBytes);
  CloseFile(file);
  if (got == 0) return;
  text[got] = 0;
  ReadPlayerSettings(w, text);
  if (ContainsNoCase(text, "GameMode=0") || ContainsNoCase(text, "ShowWeapons=0")) {
    SetWeapons(w, false);
    return;
  }
  if (ContainsNoCase(text, "GameMode=1")) SetWeapons(w, true);
}

void ParseCommandLine(WorldState& w) {
  char* argument = w.Argument.Text;
  argument[0] = 0;
  const char* line = CommandLineText();
  if (line == nullptr) line = "";

  const char* p = line;
  bool haveArgument = true;
  if (*p == '"') {
    ++p;
    while (*p != 0 && *p != '"') ++p;
  } else {
    while (*p != 0 && *p != ' ') ++p;
  }
  if (*p == 0) {
    haveArgument = false;
  } else {
    ++p;  // the closing quote or the space that ends the program name
  }

  if (haveArgument) {
    while (*p == ' ' || *p == '\t') ++p;
    bool quoted = *p == '"';
    if (quoted) ++p;
    int32_t length = 0;
    bool tooLong = false;
    while (*p != 0 && *p != '"' && (quoted || (*p != ' ' && *p != '\t'))) {
      if (length == kMaxPathLength) {
        tooLong = true;
        break;
      }
      argument[length++] = *p++;
    }
    argument[tooLong ? 0 : length] = 0;
    if (!tooLong && argument[0] == '-') {
      const char kPreview[] = "--preview:";
      bool preview = true;
      for (int32_t i = 0; i < 10 && preview; ++i) preview = argument[i] == kPreview[i];
      // Only the editor's preview request may look like a switch; anything else with a dash is no level.
      if (!preview) argument[0] = 0;
    }
  }

  if (ContainsNoCase(line, "noweapons")) SetWeapons(w, false);
  if (ContainsNoCase(line, "adventure")) SetWeapons(w, false);
  if (ContainsNoCase(line, "action")) SetWeapons(w, true);
  if (ContainsNoCase(line, "debug-hud")) w.Screen.DebugHud = 1;
  if (ContainsNoCase(line, "clean-hud")) w.Screen.DebugHud = 0;
  if (ContainsNoCase(line, "english")) w.Texts.English = 1;
}

}  // namespace tavik
