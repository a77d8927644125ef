// Headless replays: a per-frame key script played on the real game tick, with one trace line per frame.
#include "replay/replay.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/clock.h"
#include "app/compose.h"
#include "app/keyboard.h"
#include "app/saved_game.h"
#include "input/read_input.h"
#include "output/tool_output.h"
#include "render/screenshot.h"
#include "sim/game_tick.h"
#include "world/level.h"

namespace tavik::replay {
namespace {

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
    {"F6", 0x75},
    {"F9", 0x78},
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

// Cuts a word taken from the script to a length that reads on one line.
std::string Shown(const std::string& word) {
  constexpr size_t kShown = 40;
  return word.size() <= kShown ? word : word.substr(0, kShown) + "...";
}

struct Frame {
  bool keys[kKeyCodeCount];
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
        std::fprintf(stderr, "line %d: bad repeat count '%s'\n", lineNumber, Shown(word).c_str());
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
    for (int32_t i = 0; i < kPadKeyCount; ++i) {
      if (std::strcmp(word, kPadKeyNames[i]) == 0) {
        frame.keys[kFirstPadKey + i] = true;
        known = true;
      }
    }
    if (!known) {
      std::fprintf(stderr, "line %d: unknown key '%s'\n", lineNumber, Shown(word).c_str());
      return false;
    }
  }
  return true;
}

// One piece of the trace, to the stream as it is made or kept for writing whole at the end.
[[gnu::format(printf, 2, 3)]] void Print(TraceSink* out, const char* format, ...) {
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(line, sizeof(line), format, arguments);
  va_end(arguments);
  if (length < 0) return;
  // The only long pieces are toasts, at most 95 bytes of text however escaped: 1 KiB holds any of them.
  const size_t size = static_cast<size_t>(length) < sizeof(line) ? static_cast<size_t>(length) : sizeof(line) - 1;
  if (out->Stream == nullptr) {
    out->Text.append(line, size);
  } else if (std::fwrite(line, 1, size, out->Stream) != size) {
    out->Failed = true;
  }
}

void PrintHeader(TraceSink* out) {
  Print(out,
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

void PrintTrace(TraceSink* out, const WorldState& w, const Baseline& start, int64_t frame) {
  const PlayerState& p = w.Player;
  Print(out, "%lld %s %d %d %d %d %d %d %d %d %d %d %d %d %d |", static_cast<long long>(frame),
        ScreenName(ScreenStateOf(w)), p.X, p.Y, p.Angle, p.RemainderX, p.RemainderY, p.Health, p.Ammo,
        static_cast<int32_t>(w.Weapons.CurrentWeapon), p.Keys, p.Score, w.Weapons.Cooldown, w.Weapons.MuzzleFlashTimer,
        p.DamageFlashTimer);
  bool any = false;
  for (int32_t i = 0; i < kCellCount; ++i) {
    if (w.Level.Grid[i] == start.Grid[i]) continue;
    Print(out, " %d,%d=%d", i % kGridSize, i / kGridSize, w.Level.Grid[i]);
    any = true;
  }
  Print(out, "%s |", any ? "" : " -");
  any = false;
  for (int32_t i = 0; i < w.Level.ObjectCount; ++i) {
    const LevelObject& o = w.Level.Objects[i];
    if (o.Sprite == 0) continue;
    Print(out, " %d:%d,%d,%d,%d,%d", i, o.X, o.Y, w.Objects.Health[i], w.Objects.State[i], w.Objects.Timer[i]);
    any = true;
  }
  Print(out, "%s |", any ? "" : " -");
  if (w.Message.Timer > 0) {
    Print(out, " %d \"%s\"\n", w.Message.Timer, Utf8Of(w.Message.Text).c_str());
  } else {
    Print(out, " -\n");
  }
}

// Checks one "expect" line against the state: 0 when it holds, 3 with a message when it does not, 2 when the line
// cannot be read.
int Expect(const WorldState& w, const std::string& line, int32_t lineNumber) {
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
  } else if (what == "level") {
    understood = static_cast<bool>(words >> expected);
    actual = w.Level.Path;
    // A level is named as the game resolves it; either separator matches.
    for (char& c : expected) c = c == '/' ? '\\' : c;
    for (char& c : actual) c = c == '/' ? '\\' : c;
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
  // Anything after the value is a mistake in the script, not a comment: "expect health 100 junk" is refused.
  if (understood && what != "toast" && !(words >> std::ws).eof()) understood = false;
  if (!understood) {
    std::fprintf(stderr, "line %d: cannot read '%s'\n", lineNumber, line.c_str());
    return 2;
  }
  if (expected != actual) {
    std::fprintf(stderr, "line %d: %s: expected %s, found %s\n", lineNumber, what.c_str(), expected.c_str(),
                 actual.c_str());
    return 3;
  }
  return 0;
}

// The frame as the F12 screenshot writes it, to a file of the replay's choosing, whole or not at all; false with
// the reason on standard error.
bool WriteShot(WorldState& w, const std::string& path) {
  ComposeFrame(w);
  std::vector<uint8_t> bytes(kScreenshotHeader, kScreenshotHeader + kScreenshotHeaderSize);
  bytes.reserve(kScreenshotFileSize);
  for (uint32_t pixel : w.Frame.Pixels) {
    const uint8_t texel[4] = {static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 8),
                              static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 24)};
    bytes.insert(bytes.end(), texel, texel + 4);
  }
  return tooloutput::WriteWholeFile(path, bytes.data(), bytes.size());
}

// The script's folder, for the level it names. When the working folder is gone no absolute form exists; the
// path's own folder, relative as it was given, is the best left.
std::string FolderOf(const char* path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  std::string folder = absolute.parent_path().string();
  return folder.empty() ? "." : folder;
}

// The longest script line; a longer one is refused, never split.
constexpr size_t kMaxLineBytes = 511;

// Every line judged before the first frame runs: a script that cannot be read whole plays nothing. 0, or 2 with the
// reason on standard error.
int CheckScriptLines(const std::string& script) {
  for (size_t start = 0, lineNumber = 1; start < script.size(); ++lineNumber) {
    size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    size_t nul = script.find('\0', start);
    if (nul < end) {
      std::fprintf(stderr, "line %zu: the line holds a NUL byte at column %zu\n", lineNumber, nul - start + 1);
      return 2;
    }
    if (end - start > kMaxLineBytes) {
      std::fprintf(stderr, "line %zu: the line has %zu bytes; a line has at most %zu\n", lineNumber, end - start,
                   kMaxLineBytes);
      return 2;
    }
    start = end + 1;
  }
  return 0;
}

// Where a playback stands: the level its trace counts door changes from, the same as of the quick save (a load goes
// back to it with the game), and the frames played.
struct Playback {
  Baseline Start;
  std::string LevelPath;
  Baseline SavedStart;
  std::string SavedLevelPath;
  int64_t FrameNumber = 0;
};

// The level as it now is becomes what the trace counts from.
void CountFromThisLevel(const WorldState& w, Playback& p) {
  std::memcpy(p.Start.Grid, w.Level.Grid, sizeof(p.Start.Grid));
  p.LevelPath = w.Level.Path;
}

// A "level NAME" line: allowed only before the first frame, and only where the tool lets a script name its level.
int LoadScriptLevel(WorldState& w, const Options& options, const std::string& folder, const std::string& text,
                    int32_t lineNumber, Playback& p) {
  if (options.LevelCommand == nullptr) {
    std::fprintf(stderr, "line %d: the level is named on the command line, not in the script\n", lineNumber);
    return 2;
  }
  if (p.FrameNumber != 0 || !options.LevelCommand(w, folder + "/" + text.substr(6))) {
    std::fprintf(stderr, "line %d: a level comes before the first frame and must load\n", lineNumber);
    return 2;
  }
  CountFromThisLevel(w, p);
  return 0;
}

// One frame with the line's keys: the sample, the clock (and the ticks it runs), the save keys, the trace line and
// the shots of this frame. 0, or 2 when a shot cannot be written.
int PlayOneFrame(WorldState& w, const Host& host, const Options& options, const Frame& frame, Playback& p) {
  std::memcpy(host.Keys, frame.keys, sizeof(frame.keys));
  *host.Foreground = frame.away ? host.OtherWindow : host.Window;
  *host.Counter += kCountsPerFrame;
  SampleInput(w);
  AdvanceClock(w);
  const SaveKeyOutcome saves = AnswerSaveKeys(w);
  if (saves == SaveKeyOutcome::Loaded) {
    p.Start = p.SavedStart;
    p.LevelPath = p.SavedLevelPath;
  }
  ++p.FrameNumber;
  if (options.Trace != nullptr) {
    // A new level is a line of its own, so that a trace shows where the player went; door changes are counted from
    // the level's own grid.
    if (p.LevelPath != w.Level.Path) {
      CountFromThisLevel(w, p);
      Print(options.Trace, "# frame %lld: level %s\n", static_cast<long long>(p.FrameNumber), p.LevelPath.c_str());
    }
    PrintTrace(options.Trace, w, p.Start, p.FrameNumber);
  }
  if (saves == SaveKeyOutcome::Saved) {
    p.SavedStart = p.Start;
    p.SavedLevelPath = p.LevelPath;
  }
  int result = 0;
  for (const Shot& shot : options.Shots) {
    if (shot.Frame == p.FrameNumber && !WriteShot(w, shot.Path)) result = 2;
  }
  return result;
}

// A screenshot asked for past the end would silently not exist. 0, or 2 with the reason on standard error.
int CheckShotsTaken(const Options& options, int64_t frames) {
  for (const Shot& shot : options.Shots) {
    if (shot.Frame > frames) {
      std::fprintf(stderr, "--shot %lld %s: the script ends after %lld tick%s, so the shot is never taken\n",
                   static_cast<long long>(shot.Frame), shot.Path.c_str(), static_cast<long long>(frames),
                   frames == 1 ? "" : "s");
      return 2;
    }
  }
  return 0;
}

}  // namespace

int Run(WorldState& w, const Host& host, const Options& options) {
  std::string script;
  std::string reason;
  if (!input::ReadWholeFile(options.ScriptPath, input::kKeyScriptLimit, "a key script", script, reason)) {
    std::fprintf(stderr, "%s: %s\n", options.ScriptPath, reason.c_str());
    return 2;
  }
  if (CheckScriptLines(script) != 0) return 2;
  const std::string folder = FolderOf(options.ScriptPath);
  Playback p;
  CountFromThisLevel(w, p);
  p.SavedStart = p.Start;
  p.SavedLevelPath = p.LevelPath;
  if (options.Trace != nullptr) PrintHeader(options.Trace);
  char line[kMaxLineBytes + 2];
  int32_t lineNumber = 0;
  int result = 0;
  size_t position = 0;
  bool quit = false;
  while (result == 0 && position < script.size() && !quit) {
    size_t end = script.find('\n', position);
    if (end == std::string::npos) end = script.size();
    std::memcpy(line, script.data() + position, end - position);
    line[end - position] = 0;
    position = end + 1;
    ++lineNumber;
    const char* first = line + std::strspn(line, " \t");
    if (*first == '#' || *first == '\n' || *first == '\r' || *first == 0) continue;
    std::string text = first;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.rfind("expect ", 0) == 0) {
      result = Expect(w, text, lineNumber);
    } else if (text.rfind("level ", 0) == 0) {
      result = LoadScriptLevel(w, options, folder, text, lineNumber, p);
    } else {
      Frame frame;
      if (!ParseLine(line, lineNumber, frame)) return 2;
      // A quit ends the script after the frame that took it.
      for (int64_t i = 0; i < frame.repeat && !quit; ++i) {
        if (PlayOneFrame(w, host, options, frame, p) != 0) result = 2;
        quit = w.Shell.Running == 0;
      }
    }
  }
  return result == 0 ? CheckShotsTaken(options, p.FrameNumber) : result;
}

}  // namespace tavik::replay
