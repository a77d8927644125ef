// The options' own lines of project.tavikproj: read at start beside the other settings, and written back by the
// options screen with every other line of the file kept byte for byte.
#include "app/project_file.h"

#include <cstdio>

#include "hud/key_names.h"
#include "platform/platform.h"

namespace tavik {

namespace {

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWord(const char* a, int32_t length, const char* word) {
  int32_t i = 0;
  for (; i < length && word[i] != 0; ++i) {
    if (Fold(a[i]) != Fold(word[i])) return false;
  }
  return i == length && word[i] == 0;
}

// The own settings, in the order they are added to a file that lacks them.
enum class Own : int32_t { MouseSpeed, MouseInvert, AlwaysRun, Volume, MusicVolume, Language, FullScreen, Bind };
constexpr int32_t kPlainOwnCount = 7;
constexpr const char* kOwnWords[kPlainOwnCount] = {"MouseSpeed",  "MouseInvert", "AlwaysRun", "Volume",
                                                   "MusicVolume", "Language",    "FullScreen"};
constexpr int32_t kOwnCount = kPlainOwnCount + kActionCount;

// One line of the file: where its key and value lie. A line "KEY=VALUE" after any spaces or tabs.
struct Line {
  uint32_t Start;
  uint32_t End;  // before the line break
  uint32_t KeyStart;
  uint32_t KeyEnd;  // the '=' (End when there is none)
};

Line LineAt(const char* text, uint32_t length, uint32_t start) {
  Line line{start, start, start, start};
  while (line.End < length && text[line.End] != '\n') ++line.End;
  uint32_t end = line.End;
  if (end > start && text[end - 1] == '\r') --end;
  line.End = end;
  while (line.KeyStart < end && (text[line.KeyStart] == ' ' || text[line.KeyStart] == '\t')) ++line.KeyStart;
  line.KeyEnd = line.KeyStart;
  while (line.KeyEnd < end && text[line.KeyEnd] != '=') ++line.KeyEnd;
  return line;
}

// Which own setting a line is: 0..kOwnCount-1, or -1 for the player's own lines.
int32_t OwnIndexOf(const char* text, const Line& line) {
  if (line.KeyEnd >= line.End) return -1;
  const char* key = text + line.KeyStart;
  const auto length = static_cast<int32_t>(line.KeyEnd - line.KeyStart);
  for (int32_t i = 0; i < kPlainOwnCount; ++i) {
    if (SameWord(key, length, kOwnWords[i])) return i;
  }
  if (length > 5 && SameWord(key, 5, "Bind.")) {
    for (int32_t a = 0; a < kActionCount; ++a) {
      if (SameWord(key + 5, length - 5, ActionWord(static_cast<Action>(a)))) return kPlainOwnCount + a;
    }
  }
  return -1;
}

// The value the world has for an own setting, as its line writes it.
void ValueOf(const WorldState& w, int32_t own, char (&value)[64]) {
  const PlayerOptions& o = w.Options;
  switch (static_cast<Own>(own < kPlainOwnCount ? own : kPlainOwnCount)) {
    case Own::MouseSpeed:
      std::snprintf(value, sizeof value, "%d", o.MouseSpeed);
      return;
    case Own::MouseInvert:
      std::snprintf(value, sizeof value, "%d", o.MouseInvert);
      return;
    case Own::AlwaysRun:
      std::snprintf(value, sizeof value, "%d", o.AlwaysRun);
      return;
    case Own::Volume:
      std::snprintf(value, sizeof value, "%d", o.Volume);
      return;
    case Own::MusicVolume:
      std::snprintf(value, sizeof value, "%d", o.MusicVolume);
      return;
    case Own::Language:
      std::snprintf(value, sizeof value, "%s", w.Texts.English != 0 ? "English" : "Russian");
      return;
    case Own::FullScreen:
      std::snprintf(value, sizeof value, "%d", o.FullScreen);
      return;
    case Own::Bind:
      break;
  }
  const int32_t* codes = o.Bindings.Codes[own - kPlainOwnCount];
  value[0] = 0;
  int32_t used = 0;
  for (int32_t slot = 0; slot < kBindingSlots; ++slot) {
    char name[16] = "-";
    if (codes[slot] != 0) KeyName(codes[slot], name);
    used += std::snprintf(value + used, sizeof value - static_cast<uint32_t>(used), "%s%s", slot == 0 ? "" : " ", name);
  }
}

// Whether the old reading finds the word english in the file (its first 1023 bytes, folding ASCII capitals).
bool SaysEnglish(const char* text, uint32_t length) {
  constexpr uint32_t kReadBytes = 1023;
  if (length > kReadBytes) length = kReadBytes;
  for (uint32_t i = 0; i + 7 <= length; ++i) {
    if (SameWord(text + i, 7, "english")) return true;
  }
  return false;
}

// Whether a missing line is worth adding: only a setting the player changed from its default (for the language,
// from what the rest of the file says).
bool DiffersFromDefault(const WorldState& w, int32_t own, bool fileSaysEnglish) {
  const PlayerOptions& o = w.Options;
  const PlayerOptions d;
  switch (static_cast<Own>(own < kPlainOwnCount ? own : kPlainOwnCount)) {
    case Own::MouseSpeed:
      return o.MouseSpeed != d.MouseSpeed;
    case Own::MouseInvert:
      return o.MouseInvert != d.MouseInvert;
    case Own::AlwaysRun:
      return o.AlwaysRun != d.AlwaysRun;
    case Own::Volume:
      return o.Volume != d.Volume;
    case Own::MusicVolume:
      return o.MusicVolume != d.MusicVolume;
    case Own::Language:
      return (w.Texts.English != 0) != fileSaysEnglish;
    case Own::FullScreen:
      return o.FullScreen != d.FullScreen;
    case Own::Bind:
      break;
  }
  const int32_t action = own - kPlainOwnCount;
  for (int32_t slot = 0; slot < kBindingSlots; ++slot) {
    if (o.Bindings.Codes[action][slot] != kDefaultBindings.Codes[action][slot]) return true;
  }
  return false;
}

bool ReadWholeProjectFile(WorldState& w, uint32_t& length, bool& tooLong) {
  length = 0;
  tooLong = false;
  const PlatformHandle file = OpenFileForReading(kProjectFilePath);
  if (file == 0) return false;
  char* text = w.ProjectText.In;
  for (uint32_t got = 1; got != 0 && length < kProjectFileMaxBytes;) {
    got = ReadFileBytes(file, text + length, kProjectFileMaxBytes - length);
    length += got;
  }
  char more = 0;
  if (length == kProjectFileMaxBytes && ReadFileBytes(file, &more, 1) != 0) tooLong = true;
  CloseFile(file);
  text[length] = 0;
  return true;
}

// One to three digits, within min..max: as the old reading takes a number, but ending with the line.
int32_t ReadNumber(const char* value, int32_t length, int32_t min, int32_t max) {
  int32_t number = 0;
  int32_t count = 0;
  while (count < length && value[count] >= '0' && value[count] <= '9') {
    if (++count > 3) return -1;
    number = number * 10 + (value[count - 1] - '0');
  }
  return count == 0 || number < min || number > max ? -1 : number;
}

int32_t ReadFlag(const char* value, int32_t length) {
  if (length == 1 && (value[0] == '0' || value[0] == '1')) return value[0] - '0';
  return -1;
}

}  // namespace

OptionLineNumbers ReadOptionLines(WorldState& w) {
  OptionLineNumbers numbers;
  uint32_t length = 0;
  bool tooLong = false;
  if (!ReadWholeProjectFile(w, length, tooLong)) return numbers;
  const char* text = w.ProjectText.In;
  bool seen[kOwnCount] = {};
  for (uint32_t start = 0; start < length;) {
    const Line line = LineAt(text, length, start);
    start = line.End;
    while (start < length && text[start] != '\n') ++start;
    ++start;
    const int32_t own = OwnIndexOf(text, line);
    // The first line of each setting counts, as the first word does for the other settings.
    if (own < 0 || seen[own]) continue;
    seen[own] = true;
    const char* value = text + line.KeyEnd + 1;
    const auto valueLength = static_cast<int32_t>(line.End - line.KeyEnd - 1);
    PlayerOptions& o = w.Options;
    const int32_t flag = ReadFlag(value, valueLength);
    if (own == static_cast<int32_t>(Own::MouseInvert) && flag >= 0) o.MouseInvert = flag;
    if (own == static_cast<int32_t>(Own::AlwaysRun) && flag >= 0) o.AlwaysRun = flag;
    if (own == static_cast<int32_t>(Own::FullScreen) && flag >= 0) o.FullScreen = flag;
    if (own == static_cast<int32_t>(Own::MouseSpeed)) {
      numbers.MouseSpeed = ReadNumber(value, valueLength, kMouseSpeedMin, kMouseSpeedMax);
    }
    if (own == static_cast<int32_t>(Own::Volume)) numbers.Volume = ReadNumber(value, valueLength, 0, kVolumeMax);
    if (own == static_cast<int32_t>(Own::MusicVolume) && valueLength >= 1 && valueLength <= 3) {
      int32_t volume = 0;
      for (int32_t i = 0; i < valueLength && volume >= 0; ++i) {
        volume = value[i] >= '0' && value[i] <= '9' ? volume * 10 + (value[i] - '0') : -1;
      }
      if (volume >= 0 && volume <= kVolumeMax) o.MusicVolume = volume;
    }
    if (own == static_cast<int32_t>(Own::Language)) {
      if (SameWord(value, valueLength, "English")) w.Texts.English = 1;
      if (SameWord(value, valueLength, "Russian")) w.Texts.English = 0;
    }
    if (own < kPlainOwnCount) continue;
    // "Bind.Fire=CTRL SPACE PAD-RT": three names or '-', all readable or the line is left alone.
    int32_t codes[kBindingSlots] = {};
    int32_t slot = 0;
    bool readable = true;
    for (int32_t i = 0; i < valueLength && readable;) {
      while (i < valueLength && value[i] == ' ') ++i;
      int32_t end = i;
      while (end < valueLength && value[end] != ' ') ++end;
      if (end == i) break;
      if (slot == kBindingSlots) {
        readable = false;
        break;
      }
      const bool none = end - i == 1 && value[i] == '-';
      codes[slot] = none ? 0 : KeyCodeOf(value + i, end - i);
      readable = none || codes[slot] != 0;
      ++slot;
      i = end;
    }
    if (readable && slot == kBindingSlots) {
      for (int32_t s = 0; s < kBindingSlots; ++s) o.Bindings.Codes[own - kPlainOwnCount][s] = codes[s];
    }
  }
  return numbers;
}

int32_t RewriteProjectText(const WorldState& w, const char* in, uint32_t inLength, char* out, uint32_t capacity) {
  uint32_t used = 0;
  bool overflow = false;
  auto put = [&](const char* bytes, uint32_t count) {
    if (used + count > capacity) {
      overflow = true;
      return;
    }
    for (uint32_t i = 0; i < count; ++i) out[used + i] = bytes[i];
    used += count;
  };
  bool written[kOwnCount] = {};
  bool crlf = false;
  for (uint32_t start = 0; start < inLength;) {
    const Line line = LineAt(in, inLength, start);
    uint32_t next = line.End;
    while (next < inLength && in[next] != '\n') ++next;
    if (next < inLength) ++next;  // the line with its break, as it was
    if (line.End < inLength && in[line.End] == '\r') crlf = true;
    const int32_t own = OwnIndexOf(in, line);
    if (own >= 0 && !written[own]) {
      written[own] = true;
      char value[64];
      ValueOf(w, own, value);
      uint32_t valueLength = 0;
      while (value[valueLength] != 0) ++valueLength;
      put(in + start, line.KeyEnd + 1 - start);  // the spaces before it and the key as the player wrote them
      put(value, valueLength);
      put(in + line.End, next - line.End);
    } else {
      put(in + start, next - start);
    }
    start = next;
  }
  const char* lineBreak = crlf ? "\r\n" : "\n";
  const uint32_t breakLength = crlf ? 2 : 1;
  bool broken = inLength == 0 || in[inLength - 1] == '\n';
  const bool fileSaysEnglish = SaysEnglish(in, inLength);
  for (int32_t own = 0; own < kOwnCount; ++own) {
    if (written[own] || !DiffersFromDefault(w, own, fileSaysEnglish)) continue;
    if (!broken) put(lineBreak, breakLength);
    broken = true;
    char text[96];
    char value[64];
    ValueOf(w, own, value);
    const int32_t n = own < kPlainOwnCount
                          ? std::snprintf(text, sizeof text, "%s=%s", kOwnWords[own], value)
                          : std::snprintf(text, sizeof text, "Bind.%s=%s",
                                          ActionWord(static_cast<Action>(own - kPlainOwnCount)), value);
    put(text, static_cast<uint32_t>(n));
    put(lineBreak, breakLength);
  }
  return overflow ? -1 : static_cast<int32_t>(used);
}

bool WriteProjectFile(WorldState& w, char (&reason)[192]) {
  reason[0] = 0;
  uint32_t length = 0;
  bool tooLong = false;
  if (!ReadWholeProjectFile(w, length, tooLong)) {
    length = 0;
    w.ProjectText.In[0] = 0;
  }
  const int32_t made =
      tooLong ? -1 : RewriteProjectText(w, w.ProjectText.In, length, w.ProjectText.Out, sizeof w.ProjectText.Out);
  if (made < 0) {
    std::snprintf(reason, sizeof reason, "%s is longer than %u bytes; the options were not written", kProjectFilePath,
                  kProjectFileMaxBytes);
    return false;
  }
  OutputFile out;
  // The writer's reason says what went wrong, not with which file.
  if (!BeginOutputFile(out, kProjectFilePath, kOutputDurable)) {
    std::snprintf(reason, sizeof reason, "%s: %.160s", kProjectFilePath, out.Reason);
    return false;
  }
  WriteOutputBytes(out, w.ProjectText.Out, static_cast<uint32_t>(made));
  if (!FinishOutputFile(out)) {
    std::snprintf(reason, sizeof reason, "%s: %.160s", kProjectFilePath, out.Reason);
    return false;
  }
  return true;
}

}  // namespace tavik
