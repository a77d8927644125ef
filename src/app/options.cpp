// Launch options: the project settings file and the command line.
#include "app/options.h"

#include <cstring>

#include "app/project_file.h"
#include "core/file_format.h"
#include "platform/platform.h"
#include "world/level_file.h"

namespace tavik {

namespace {

constexpr uint32_t kSettingsBytes = 1023;

void SetWeapons(WorldState& w, bool on) {
  w.Weapons.WeaponsEnabled = on ? 1 : 0;
  w.Weapons.WeaponMode = on ? 1 : 0;
  w.Weapons.CurrentWeapon = on ? Weapon::Pistol : Weapon::None;
  w.Weapons.CrosshairOn = on ? 1 : 0;
}

template <typename Set>
void ApplySwitch(LaunchSwitch choice, Set set) {
  if (choice != LaunchSwitch::Keep) set(choice == LaunchSwitch::On);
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
// a digit. -1 when it is missing, longer or outside min..max: the setting keeps what it has. An occurrence right
// after notAfter is another setting's ("MusicVolume=" holds "Volume=") and is passed over.
int32_t ReadSettingNumber(const char* text, const char* word, int32_t min, int32_t max,
                          const char* notAfter = nullptr) {
  const size_t wordLength = std::strlen(word);
  const size_t notAfterLength = notAfter != nullptr ? std::strlen(notAfter) : 0;
  const auto passedOver = [&](const char* found) {
    const char* start = found - wordLength;
    if (notAfterLength == 0 || static_cast<size_t>(start - text) < notAfterLength) return false;
    const char* before = start - notAfterLength;
    for (size_t i = 0; i < notAfterLength; ++i) {
      if (Fold(before[i]) != Fold(notAfter[i])) return false;
    }
    return true;
  };
  const char* digits = FindNoCase(text, word);
  while (digits != nullptr && passedOver(digits)) digits = FindNoCase(digits, word);
  if (digits == nullptr) return -1;
  int32_t value = 0;
  int32_t count = 0;
  while (digits[count] >= '0' && digits[count] <= '9') {
    if (++count > 3) return -1;
    value = value * 10 + (digits[count - 1] - '0');
  }
  if (count == 0 || value < min || value > max) return -1;
  return value;
}

// The command line's switch words.
constexpr const char* kSwitchWords[] = {"noweapons", "adventure", "action", "debug-hud", "clean-hud", "english"};

// Whether a level file of this name is there to be opened, looked up as the loader looks it up.
bool NamesALevelFile(const char* name) {
  char path[kPathCapacity];
  if (!ResolveLevelPath(name, path)) return false;
  const PlatformHandle file = OpenFileForReading(path);
  if (file == 0) return false;
  CloseFile(file);
  return true;
}

}  // namespace

bool IsSwitchWord(const char* name) {
  for (const char* word : kSwitchWords) {
    int32_t i = 0;
    while (word[i] != 0 && Fold(name[i]) == static_cast<uint8_t>(word[i])) ++i;
    if (word[i] == 0 && name[i] == 0) return true;
  }
  return false;
}

int32_t ContainsNoCase(const char* text, const char* word) {
  if (text == nullptr || text[0] == 0 || word == nullptr) return 0;
  for (const char* start = text; *start != 0; ++start) {
    int32_t i = 0;
    while (word[i] != 0 && Fold(start[i]) == Fold(word[i])) ++i;
    if (word[i] == 0) return 1;
  }
  return 0;
}

bool HoldsSwitchWord(const char* text) {
  for (const char* word : kSwitchWords) {
    if (ContainsNoCase(text, word) != 0) return true;
  }
  return false;
}

ProjectOptions ReadProjectOptions() {
  ProjectOptions options;
  PlatformHandle file = OpenFileForReading("project.tavikproj");
  if (file == 0) return options;
  char text[kSettingsBytes + 1];
  uint32_t got = ReadFileBytes(file, text, kSettingsBytes);
  CloseFile(file);
  if (got == 0) return options;
  text[got] = 0;
  if (ContainsNoCase(text, "GameMode=0") || ContainsNoCase(text, "ShowWeapons=0")) {
    options.Weapons = LaunchSwitch::Off;
  } else if (ContainsNoCase(text, "GameMode=1")) {
    options.Weapons = LaunchSwitch::On;
  }
  // The player's own settings.
  if (ContainsNoCase(text, "english")) options.English = LaunchSwitch::On;
  if (ContainsNoCase(text, "MouseTurn=0")) options.MouseTurning = LaunchSwitch::Off;
  options.MouseSpeed = ReadSettingNumber(text, "MouseSpeed=", kMouseSpeedMin, kMouseSpeedMax);
  options.Volume = ReadSettingNumber(text, "Volume=", 0, kVolumeMax, "Music");
  return options;
}

void ReadProjectSettings(WorldState& w) {
  const ProjectOptions options = ReadProjectOptions();
  ApplySwitch(options.Weapons, [&w](bool on) { SetWeapons(w, on); });
  ApplySwitch(options.English, [&w](bool on) { w.Texts.English = on ? 1 : 0; });
  ApplySwitch(options.MouseTurning, [&w](bool on) { w.Options.MouseTurning = on ? 1 : 0; });
  if (options.MouseSpeed >= 0) w.Options.MouseSpeed = options.MouseSpeed;
  if (options.Volume >= 0) w.Options.Volume = options.Volume;
  // The options screen's own lines, read from the whole file. It adds a missing MouseSpeed= or Volume= line at the
  // end, which in a long file lies past the first 1023 bytes: that line counts where those bytes say nothing.
  const OptionLineNumbers lines = ReadOptionLines(w);
  if (options.MouseSpeed < 0 && lines.MouseSpeed >= 0) w.Options.MouseSpeed = lines.MouseSpeed;
  if (options.Volume < 0 && lines.Volume >= 0) w.Options.Volume = lines.Volume;
}

LaunchOptions ReadCommandLineOptions() {
  LaunchOptions options;
  char* argument = options.Level;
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
    argument[length] = 0;
    const bool preview = IsPreviewArgument(argument);
    // A '"' that is not the closing quote of a quoted argument, or a closing quote with more of the word after it,
    // cut the argument short. A level name is taken up to it, as it always was; a preview request so cut names
    // another editor's block, and one too long names none.
    bool runsOn = false;
    if (!tooLong && *p == '"') runsOn = !quoted || (p[1] != 0 && p[1] != ' ' && p[1] != '\t');
    if (preview && (tooLong || runsOn)) {
      options.Dropped = DroppedArgument::PreviewRefused;
      argument[0] = 0;
    } else if (tooLong) {
      options.Dropped = DroppedArgument::TooLong;
      argument[0] = 0;
    } else if (argument[0] == '-' && !preview) {
      // Only the editor's preview request may look like a switch; anything else with a dash is no level.
      options.Dropped = DroppedArgument::Dash;
      argument[0] = 0;
    } else if (IsSwitchWord(argument) && !NamesALevelFile(argument)) {
      // "tavik english" means the campaign in English; a level file of that name still wins.
      options.Dropped = DroppedArgument::SwitchWord;
      argument[0] = 0;
    }
  }

  // The later word of each pair wins, as if each set the world in turn.
  if (ContainsNoCase(line, "noweapons") || ContainsNoCase(line, "adventure")) options.Weapons = LaunchSwitch::Off;
  if (ContainsNoCase(line, "action")) options.Weapons = LaunchSwitch::On;
  if (ContainsNoCase(line, "debug-hud")) options.DebugHud = LaunchSwitch::On;
  if (ContainsNoCase(line, "clean-hud")) options.DebugHud = LaunchSwitch::Off;
  if (ContainsNoCase(line, "english")) options.English = LaunchSwitch::On;
  return options;
}

void ParseCommandLine(WorldState& w) {
  const LaunchOptions options = ReadCommandLineOptions();
  for (int32_t i = 0; i < kPathCapacity; ++i) w.Argument.Text[i] = options.Level[i];
  w.Argument.Dropped = options.Dropped;
  ApplySwitch(options.Weapons, [&w](bool on) { SetWeapons(w, on); });
  ApplySwitch(options.DebugHud, [&w](bool on) { w.Screen.DebugHud = on ? 1 : 0; });
  ApplySwitch(options.English, [&w](bool on) { w.Texts.English = on ? 1 : 0; });
}

}  // namespace tavik
