// Headless replay: plays a per-frame key script on a level and prints one trace line per frame.
//
// Script: one line per frame naming the keys held in it ("W D", "RIGHT SHIFT W", "-" for none), optionally
// followed by a repeat count ("W x30"). AWAY puts another window in front for that frame. Blank lines and
// lines starting with '#' are skipped. Each frame is worth exactly one tick of counter time, so a frame
// runs one tick unless something asked the clock for a reset.
//
// Two more commands: "level NAME", before the first frame, plays on the text level NAME (next to the script,
// in the form the gameplay builder reads) written out as a real level file and loaded as the first level;
// without it the built-in level is used. "expect WHAT VALUE" checks the state after the frames so far and ends
// the run with code 3 when it does not hold (WHAT: health, ammo, keys, score, dead, hurt, cooldown, flash, x, y,
// screen NAME, door X Y KIND, object I x|y|health|state|timer|sprite VALUE, toast TICKS [TEXT]).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/clock.h"
#include "app/keyboard.h"
#include "app/world_state.h"
#include "gameplay_builder.h"
#include "level_file_builder.h"
#include "render/view_tables.h"
#include "sim/game_tick.h"
#include "sim/objects.h"
#include "test_platform.h"
#include "world/level.h"
#include "world/transition.h"

namespace tavik {
namespace {

constexpr uint64_t kFrequency = 60000;
constexpr uint64_t kCountsPerFrame = kFrequency / 60;

struct KeyName {
  const char* name;
  int32_t key;
};

const KeyName kKeyNames[] = {
    {"W", 'W'},
    {"A", 'A'},
    {"S", 'S'},
    {"D", 'D'},
    {"E", 'E'},
    {"R", 'R'},
    {"C", 'C'},
    {"F", 'F'},
    {"H", 'H'},
    {"L", 'L'},
    {"M", 'M'},
    {"UP", kKeyUp},
    {"DOWN", kKeyDown},
    {"LEFT", kKeyLeft},
    {"RIGHT", kKeyRight},
    {"SHIFT", kKeyShift},
    {"CTRL", kKeyCtrl},
    {"SPACE", kKeySpace},
    {"TAB", kKeyTab},
    {"ESC", kKeyEscape},
    {"F1", kKeyF1},
    {"F12", kKeyF12},
    {"MOUSE", kKeyMouseLeft},
    {"1", kKeyDigit1},
    {"2", kKeyDigit1 + 1},
    {"3", kKeyDigit1 + 2},
    {"4", kKeyDigit1 + 3},
    {"5", kKeyDigit1 + 4},
};

const char* ScreenName(GameScreen s) {
  switch (s) {
    case GameScreen::Playing:
      return "playing";
    case GameScreen::ScenePlaying:
      return "scene";
    case GameScreen::Transition:
      return "transition";
    case GameScreen::Dead:
      return "dead";
    case GameScreen::Paused:
      return "paused";
    case GameScreen::Unfocused:
      return "unfocused";
  }
  return "?";
}

struct Frame {
  bool keys[256];
  bool away;
  int64_t repeat;
};

// Parses one script line into the held keys; false with a message on a word it does not know.
bool ParseLine(char* line, int32_t lineNumber, Frame& frame) {
  std::memset(&frame, 0, sizeof(frame));
  frame.repeat = 1;
  for (char* word = std::strtok(line, " \t\r\n"); word != nullptr; word = std::strtok(nullptr, " \t\r\n")) {
    if (std::strcmp(word, "-") == 0) continue;
    if (std::strcmp(word, "AWAY") == 0) {
      frame.away = true;
      continue;
    }
    if (word[0] == 'x' && word[1] >= '0' && word[1] <= '9') {
      char* end = nullptr;
      frame.repeat = std::strtoll(word + 1, &end, 10);
      if (*end != 0 || frame.repeat < 1 || frame.repeat > 100000) {
        std::fprintf(stderr, "line %d: bad repeat count '%s'\n", lineNumber, word);
        return false;
      }
      continue;
    }
    bool known = false;
    for (const KeyName& k : kKeyNames) {
      if (std::strcmp(word, k.name) == 0) {
        frame.keys[k.key] = true;
        known = true;
      }
    }
    if (!known) {
      std::fprintf(stderr, "line %d: unknown key '%s'\n", lineNumber, word);
      return false;
    }
  }
  return true;
}

void PrintHeader() {
  std::printf(
      "# frame screen x y angle remx remy health ammo weapon keys score cooldown flash hurt | doors: cells changed "
      "since the start (x,y=kind) | objs: live objects (index:x,y,health,state,timer) | toast: ticks \"text\"\n");
}

// The toast's Windows-1251 bytes as UTF-8, so traces read and diff as text.
std::string Utf8Of(const char* text) {
  std::string out;
  for (const char* c = text; *c != 0; ++c) {
    const auto b = static_cast<uint8_t>(*c);
    uint32_t code = b;
    if (b >= 0xC0) {
      code = 0x410 + (b - 0xC0);
    } else if (b == 0xA8) {
      code = 0x401;
    } else if (b == 0xB8) {
      code = 0x451;
    } else if (b >= 0x80) {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\x%02X", b);
      out += escaped;
      continue;
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

struct Baseline {
  uint8_t Grid[kCellCount];
};

void PrintTrace(const WorldState& w, const Baseline& start, int64_t frame) {
  const PlayerState& p = w.Player;
  std::printf("%lld %s %d %d %d %d %d %d %d %d %d %d %d %d %d |", static_cast<long long>(frame),
              ScreenName(ScreenStateOf(w)), p.X, p.Y, p.Angle, p.RemainderX, p.RemainderY, p.Health, p.Ammo,
              static_cast<int32_t>(w.Weapons.CurrentWeapon), p.Keys, p.Score, w.Weapons.Cooldown,
              w.Weapons.MuzzleFlashTimer, p.DamageFlashTimer);
  bool any = false;
  for (int32_t i = 0; i < kCellCount; ++i) {
    if (w.Level.Grid[i] == start.Grid[i]) continue;
    std::printf(" %d,%d=%d", i % kGridSize, i / kGridSize, w.Level.Grid[i]);
    any = true;
  }
  std::printf("%s |", any ? "" : " -");
  any = false;
  for (int32_t i = 0; i < w.Level.ObjectCount; ++i) {
    const LevelObject& o = w.Level.Objects[i];
    if (o.Sprite == 0) continue;
    std::printf(" %d:%d,%d,%d,%d,%d", i, o.X, o.Y, w.Objects.Health[i], w.Objects.State[i], w.Objects.Timer[i]);
    any = true;
  }
  std::printf("%s |", any ? "" : " -");
  if (w.Message.Timer > 0) {
    std::printf(" %d \"%s\"\n", w.Message.Timer, Utf8Of(w.Message.Text).c_str());
  } else {
    std::printf(" -\n");
  }
}

// Checks one "expect" line against the state; false with a message when it does not hold.
bool Expect(const WorldState& w, const std::string& line, int32_t lineNumber) {
  std::istringstream words(line);
  std::string verb;
  std::string what;
  words >> verb >> what;
  const PlayerState& p = w.Player;
  std::string expected;
  std::string actual;
  auto number = [&](int64_t value) {
    int64_t want = 0;
    if (!(words >> want)) return false;
    expected = std::to_string(want);
    actual = std::to_string(value);
    return true;
  };
  bool understood = true;
  if (what == "health") {
    understood = number(p.Health);
  } else if (what == "ammo") {
    understood = number(p.Ammo);
  } else if (what == "keys") {
    understood = number(p.Keys);
  } else if (what == "score") {
    understood = number(p.Score);
  } else if (what == "dead") {
    understood = number(p.Dead);
  } else if (what == "hurt") {
    understood = number(p.DamageFlashTimer);
  } else if (what == "cooldown") {
    understood = number(w.Weapons.Cooldown);
  } else if (what == "flash") {
    understood = number(w.Weapons.MuzzleFlashTimer);
  } else if (what == "x") {
    understood = number(p.X);
  } else if (what == "y") {
    understood = number(p.Y);
  } else if (what == "screen") {
    understood = static_cast<bool>(words >> expected);
    actual = ScreenName(ScreenStateOf(w));
  } else if (what == "door") {
    int32_t x = 0;
    int32_t y = 0;
    understood = static_cast<bool>(words >> x >> y) && number(CellAt(w, x, y));
  } else if (what == "object") {
    int32_t i = -1;
    std::string field;
    understood = static_cast<bool>(words >> i >> field) && i >= 0 && i < kMaxObjects;
    if (understood) {
      const LevelObject& o = w.Level.Objects[i];
      if (field == "x") {
        understood = number(o.X);
      } else if (field == "y") {
        understood = number(o.Y);
      } else if (field == "health") {
        understood = number(w.Objects.Health[i]);
      } else if (field == "state") {
        understood = number(w.Objects.State[i]);
      } else if (field == "timer") {
        understood = number(w.Objects.Timer[i]);
      } else if (field == "sprite") {
        understood = number(o.Sprite);
      } else {
        understood = false;
      }
    }
  } else if (what == "toast") {
    understood = number(w.Message.Timer > 0 ? w.Message.Timer : 0);
    std::string text;
    std::getline(words >> std::ws, text);
    if (understood && !text.empty()) {
      expected += " " + text;
      actual += " " + Utf8Of(w.Message.Text);
    }
  } else {
    understood = false;
  }
  if (!understood) {
    std::fprintf(stderr, "line %d: cannot read '%s'\n", lineNumber, line.c_str());
    return false;
  }
  if (expected != actual) {
    std::fprintf(stderr, "line %d: %s: expected %s, found %s\n", lineNumber, what.c_str(), expected.c_str(),
                 actual.c_str());
    return false;
  }
  return true;
}

// Turns the text level into a level file in the working directory and enters it as the first level.
bool EnterTextLevel(WorldState& w, const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto scratch = std::make_unique<WorldState>();
  test::GameplayBuilder builder(*scratch);
  std::string error;
  if (!builder.FromText(text.str(), error)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  const LevelState& level = scratch->Level;
  test::LevelFileBuilder file(5);
  std::memcpy(file.Grid, level.Grid, sizeof(file.Grid));
  file.StartX = static_cast<uint16_t>(level.StartX);
  file.StartY = static_cast<uint16_t>(level.StartY);
  file.StartAngle = static_cast<uint16_t>(level.StartAngle);
  for (int32_t i = 0; i < level.ObjectCount; ++i) file.Objects.push_back(level.Objects[i]);
  for (int32_t i = 0; i < level.ExitCount; ++i) file.Exits.push_back(level.Exits[i]);
  if (!file.WriteTo("assets/replay.dat")) {
    std::fprintf(stderr, "cannot write the level file\n");
    return false;
  }
  std::strcpy(w.Argument.Text, "replay.dat");
  if (!LoadFirstLevel(w)) {
    std::fprintf(stderr, "%s: the level file was refused\n", path.c_str());
    return false;
  }
  return true;
}

std::string FolderOf(const char* path) { return std::filesystem::absolute(path).parent_path().string(); }

int Run(const char* scriptPath) {
  std::FILE* script = std::fopen(scriptPath, "r");
  if (script == nullptr) {
    std::fprintf(stderr, "cannot open %s\n", scriptPath);
    return 2;
  }
  const std::string folder = FolderOf(scriptPath);
  // The level file is written into a scratch folder that is the working directory for the run.
  test::ScopedTempDir scratch;

  test::ResetPlatform();
  test::TestPlatform& platform = test::Platform();
  platform.Frequency = kFrequency;
  auto world = std::make_unique<WorldState>();
  WorldState& w = *world;
  w.Shell.Window = test::kTestWindow;
  BuildViewTables(w);
  BuildDefaultLevel(w);
  ResetObjectStates(w);
  ResetClock(w);
  Baseline start;
  std::memcpy(start.Grid, w.Level.Grid, sizeof(start.Grid));

  PrintHeader();
  char line[512];
  int32_t lineNumber = 0;
  int64_t frameNumber = 0;
  int result = 0;
  while (result == 0 && std::fgets(line, sizeof(line), script) != nullptr) {
    ++lineNumber;
    const char* first = line + std::strspn(line, " \t");
    if (*first == '#' || *first == '\n' || *first == '\r' || *first == 0) continue;
    std::string text = first;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.rfind("expect ", 0) == 0) {
      if (!Expect(w, text, lineNumber)) result = 3;
      continue;
    }
    if (text.rfind("level ", 0) == 0) {
      if (frameNumber != 0 || !EnterTextLevel(w, folder + "/" + text.substr(6))) {
        std::fprintf(stderr, "line %d: a level comes before the first frame and must load\n", lineNumber);
        result = 2;
        break;
      }
      std::memcpy(start.Grid, w.Level.Grid, sizeof(start.Grid));
      continue;
    }
    Frame frame;
    if (!ParseLine(line, lineNumber, frame)) {
      result = 2;
      break;
    }
    for (int64_t i = 0; i < frame.repeat; ++i) {
      std::memcpy(platform.Keys, frame.keys, sizeof(platform.Keys));
      platform.Foreground = frame.away ? test::kOtherWindow : test::kTestWindow;
      platform.Counter += kCountsPerFrame;
      SampleInput(w);
      AdvanceClock(w);
      PrintTrace(w, start, ++frameNumber);
      if (w.Shell.Running == 0) break;
    }
    if (w.Shell.Running == 0) break;
  }
  std::fclose(script);
  return result;
}

}  // namespace
}  // namespace tavik

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SCRIPT\n", argv[0]);
    return 2;
  }
  return tavik::Run(argv[1]);
}
