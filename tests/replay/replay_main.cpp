// Headless replay: plays a per-frame key script on the built-in level and prints one trace line per frame.
//
// Script: one line per frame naming the keys held in it ("W D", "RIGHT SHIFT W", "-" for none), optionally
// followed by a repeat count ("W x30"). AWAY puts another window in front for that frame. Blank lines and
// lines starting with '#' are skipped. Each frame is worth exactly one tick of counter time, so a frame
// runs one tick unless something asked the clock for a reset.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/clock.h"
#include "app/keyboard.h"
#include "app/world_state.h"
#include "render/view_tables.h"
#include "sim/game_tick.h"
#include "sim/objects.h"
#include "test_platform.h"
#include "world/level.h"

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
  std::printf("# frame screen x y angle remx remy health ammo weapon door(10,8) door(7,24) objects\n");
}

void PrintTrace(const WorldState& w, int64_t frame) {
  const PlayerState& p = w.Player;
  std::printf("%lld %s %d %d %d %d %d %d %d %d %d %d %d\n", static_cast<long long>(frame), ScreenName(ScreenStateOf(w)),
              p.X, p.Y, p.Angle, p.RemainderX, p.RemainderY, p.Health, p.Ammo,
              static_cast<int32_t>(w.Weapons.CurrentWeapon), CellAt(w, 10, 8), CellAt(w, 7, 24), w.Level.ObjectCount);
}

int Run(const char* scriptPath) {
  std::FILE* script = std::fopen(scriptPath, "r");
  if (script == nullptr) {
    std::fprintf(stderr, "cannot open %s\n", scriptPath);
    return 2;
  }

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

  PrintHeader();
  char line[512];
  int32_t lineNumber = 0;
  int64_t frameNumber = 0;
  while (std::fgets(line, sizeof(line), script) != nullptr) {
    ++lineNumber;
    const char* first = line + std::strspn(line, " \t");
    if (*first == '#' || *first == '\n' || *first == '\r' || *first == 0) continue;
    Frame frame;
    if (!ParseLine(line, lineNumber, frame)) {
      std::fclose(script);
      return 2;
    }
    for (int64_t i = 0; i < frame.repeat; ++i) {
      std::memcpy(platform.Keys, frame.keys, sizeof(platform.Keys));
      platform.Foreground = frame.away ? test::kOtherWindow : test::kTestWindow;
      platform.Counter += kCountsPerFrame;
      SampleInput(w);
      AdvanceClock(w);
      PrintTrace(w, ++frameNumber);
      if (w.Shell.Running == 0) break;
    }
    if (w.Shell.Running == 0) break;
  }
  std::fclose(script);
  return 0;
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
