// The records the editor places: objects and their links, exits, lights, the start, scene events and texts.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "edit/model/edit_model.h"

namespace tavik::edit {

namespace {

// Edits the lists of a LevelModel in place: objects, exits, lights, scene events and texts, plus
// the start cell. A record is known by its position in its vector, so a deletion shifts the number
// of every later record, and adding returns the new number, or -1 when the record cannot be added.
// Objects also have two parallel vectors of fractions that must keep the same length and order.
// Behaviour words pack several bytes into one number, and the functions here build them, take them
// apart and turn them to and from text. Level texts arrive as UTF-8 and are stored as
// Windows-1251.
int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

// The low 16 bits of a door link without a key. Its low byte is 5, the switch kind, so a link is a
// special form of switch.
constexpr uint32_t kDoorLinkPattern = 0xA805;
// This bit is clear in the pattern, so a link that needs a key reads 0xA905 in its low half.
constexpr uint32_t kDoorLinkKeyBit = 0x100;
// Indexed by the low byte of a behaviour, so the order is part of the meaning.
const char* const kBehaviourKinds[7] = {"none", "enemy", "medkit", "ammo", "key", "switch", "barrel"};

// Version 1 keeps the fractions of its 16.16 positions beside the objects; they stay in step.
void KeepFractions(LevelModel& m) {
  // Pads with zeros after an append. It only adjusts the tail, so removing from the middle needs
  // its own erase in both vectors.
  m.FractionX.resize(m.Objects.size(), 0);
  m.FractionY.resize(m.Objects.size(), 0);
}

// In 64 bits: the point asked about may be anywhere (the web page hands any number).
uint64_t Distance(int64_t dx, int64_t dy) {
  // An estimate without a square root: the longer side plus three eighths of the shorter. For 30
  // and 40 it gives 40 + (90 >> 3) = 51, where the true distance is 50.
  const uint64_t a = static_cast<uint64_t>(dx < 0 ? -dx : dx), b = static_cast<uint64_t>(dy < 0 ? -dy : dy);
  return (a > b ? a : b) + ((3 * (a < b ? a : b)) >> 3);
}

}  // namespace

int32_t AddObject(LevelModel& m, int32_t x, int32_t y, uint32_t sprite) {
  if (m.Objects.size() >= static_cast<size_t>(kMaxObjects)) return -1;
  LevelObject o{};
  o.X = Clamp(x, 0, 2047);
  o.Y = Clamp(y, 0, 2047);
  // Sprite numbers wrap to four bits, so 16 becomes 0.
  o.Sprite = sprite & 15;
  m.Objects.push_back(o);
  KeepFractions(m);
  return static_cast<int32_t>(m.Objects.size()) - 1;
}

void MoveObject(LevelModel& m, int32_t index, int32_t x, int32_t y) {
  if (index < 0 || index >= static_cast<int32_t>(m.Objects.size())) return;
  m.Objects[static_cast<size_t>(index)].X = Clamp(x, 0, 2047);
  m.Objects[static_cast<size_t>(index)].Y = Clamp(y, 0, 2047);
}

// Deletes the object together with its fractions, so that later objects keep their own.
void DeleteObject(LevelModel& m, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(m.Objects.size())) return;
  // The fraction vectors may still be shorter than the object list; padding them first makes the
  // erases below valid.
  KeepFractions(m);
  m.Objects.erase(m.Objects.begin() + index);
  m.FractionX.erase(m.FractionX.begin() + index);
  m.FractionY.erase(m.FractionY.begin() + index);
}

int32_t DuplicateObject(LevelModel& m, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(m.Objects.size())) return -1;
  if (m.Objects.size() >= static_cast<size_t>(kMaxObjects)) return -1;
  // A copy by value, since push_back may move the vector's storage and leave a reference dangling.
  LevelObject copy = m.Objects[static_cast<size_t>(index)];
  // A door's link is the door's own: a second switch for the same door is refused by the engine, so the copy is
  // a plain switch until it is linked.
  if (IsDoorLink(copy.Behaviour)) copy.Behaviour = 5;
  // The shift keeps the copy from hiding the original, except where the clamp stops it: 2040
  // becomes 2047, and 2047 stays.
  copy.X = Clamp(copy.X + 16, 0, 2047);
  copy.Y = Clamp(copy.Y + 16, 0, 2047);
  m.Objects.push_back(copy);
  KeepFractions(m);
  return static_cast<int32_t>(m.Objects.size()) - 1;
}

// Returns the closest object within reach, or -1. The reach is measured with the estimate of
// Distance, not the exact length.
int32_t ObjectNear(const LevelModel& m, int32_t x, int32_t y, int32_t reach) {
  int32_t best = -1;
  // A negative reach would turn into a huge unsigned one below and match everything.
  if (reach < 0) return -1;
  uint64_t bestDistance = static_cast<uint64_t>(reach);
  for (size_t i = 0; i < m.Objects.size(); ++i) {
    const uint64_t d = Distance(int64_t{m.Objects[i].X} - x, int64_t{m.Objects[i].Y} - y);
    // Equal distances count, so among objects on the same spot the last in the list is picked.
    if (d <= bestDistance) {
      best = static_cast<int32_t>(i);
      bestDistance = d;
    }
  }
  return best;
}

// The mask drops the key bit and the upper half, so a link is recognised with or without a key and
// for any door cell.
bool IsDoorLink(uint32_t behaviour) { return (behaviour & 0xFEFF) == kDoorLinkPattern; }

// Packs the door's cell above the pattern, x in bits 16 to 23 and y in bits 24 to 31. Door 3, 7
// with a key gives 0x0703A905.
uint32_t DoorLinkWord(int32_t doorX, int32_t doorY, bool key) {
  return kDoorLinkPattern | (key ? kDoorLinkKeyBit : 0) | (static_cast<uint32_t>(doorX & 0xFF) << 16) |
         (static_cast<uint32_t>(doorY & 0xFF) << 24);
}

// The reverse of DoorLinkWord. It does not check the pattern, so ask IsDoorLink first: in other
// behaviours the same bytes are speed and sight.
void DoorOf(uint32_t behaviour, int32_t& doorX, int32_t& doorY, bool& key) {
  doorX = static_cast<int32_t>((behaviour >> 16) & 0xFF);
  doorY = static_cast<int32_t>(behaviour >> 24);
  key = (behaviour & kDoorLinkKeyBit) != 0;
}

// Writes a behaviour as words, leaving out zero fields: 0x00023201 becomes "kind enemy health 50
// speed 2".
std::string BehaviourWords(uint32_t b) {
  char words[96];
  if (b == 0) return "";
  // Must come before the plain form, which would read a link as a switch with health 168.
  if (IsDoorLink(b)) {
    std::snprintf(words, sizeof(words), "door-link %u %u%s", (b >> 16) & 0xFF, b >> 24,
                  (b & kDoorLinkKeyBit) != 0 ? " key" : "");
    return words;
  }
  uint32_t kind = b & 0xFF;
  std::string out = kind < 7 ? std::string("kind ") + kBehaviourKinds[kind] : "kind " + std::to_string(kind);
  if (((b >> 8) & 0xFF) != 0) out += " health " + std::to_string((b >> 8) & 0xFF);
  if (((b >> 16) & 0xFF) != 0) out += " speed " + std::to_string((b >> 16) & 0xFF);
  if ((b >> 24) != 0) out += " sight " + std::to_string(b >> 24);
  return out;
}

// The words go through the text form's own parser as an object line, so the two can never disagree.
bool ParseBehaviourWords(const std::string& words, uint32_t& behaviour, std::string& error) {
  // A line break would add further lines to the text built below, and a # would cut the words
  // short.
  if (words.find('\n') != std::string::npos || words.find('#') != std::string::npos) {
    error = "one line of behaviour words, without comments";
    return false;
  }
  LevelModel blank = NewLevel();
  blank.Version = 2;
  std::string text = leveltext::DumpLevelText(blank) + "\n[objects]\nobject 32 32 sprite 0 " + words + "\n";
  LevelModel parsed;
  leveltext::TextError textError;
  // Exactly one object must come back. The caller's behaviour is written only on success.
  if (!leveltext::ParseLevelText(text, parsed, textError) || parsed.Objects.size() != 1) {
    error = textError.Message.empty() ? "not a behaviour" : textError.Message;
    return false;
  }
  behaviour = parsed.Objects[0].Behaviour;
  return true;
}

int32_t ExitAt(const LevelModel& m, int32_t cellX, int32_t cellY) {
  for (size_t i = 0; i < m.Exits.size(); ++i) {
    if (m.Exits[i].CellX == cellX && m.Exits[i].CellY == cellY) return static_cast<int32_t>(i);
  }
  return -1;
}

bool SetExitDestination(LevelExit& e, const std::string& name) {
  // Strictly shorter than the field, so that a zero byte always ends the name. A refused name
  // leaves the old one as it was.
  if (name.size() >= sizeof(e.Destination)) return false;
  std::memset(e.Destination, 0, sizeof(e.Destination));
  std::memcpy(e.Destination, name.data(), name.size());
  return true;
}

int32_t AddExit(LevelModel& m, int32_t cellX, int32_t cellY, const char* destination) {
  // Keeps at most one exit to a cell.
  if (m.Exits.size() >= static_cast<size_t>(kMaxExits) || ExitAt(m, cellX, cellY) >= 0) return -1;
  // Checked before the casts to a byte below, where 256 would wrap to 0.
  if (cellX < 0 || cellY < 0 || cellX >= kGridSize || cellY >= kGridSize) return -1;
  LevelExit e{};
  e.CellX = static_cast<uint8_t>(cellX);
  e.CellY = static_cast<uint8_t>(cellY);
  SetExitDestination(e, destination);
  // The spawn begins as a copy of this level's start; moving the start later does not change it.
  e.SpawnX = static_cast<uint16_t>(m.StartX);
  e.SpawnY = static_cast<uint16_t>(m.StartY);
  e.SpawnAngle = static_cast<uint16_t>(m.StartAngle);
  e.Fade = 1;
  m.Exits.push_back(e);
  return static_cast<int32_t>(m.Exits.size()) - 1;
}

void DeleteExit(LevelModel& m, int32_t index) {
  if (index >= 0 && index < static_cast<int32_t>(m.Exits.size())) m.Exits.erase(m.Exits.begin() + index);
}

int32_t AddLight(LevelModel& m, int32_t x, int32_t y) {
  if (m.Lights.size() >= static_cast<size_t>(kMaxLevelLights)) return -1;
  LightSource l{};
  l.X = Clamp(x, 0, 2047);
  l.Y = Clamp(y, 0, 2047);
  l.Radius = 256;
  l.BaseIntensity = 200;
  l.Intensity = 200;
  l.Type = 1;   // steady
  l.Flags = 1;  // on
  l.Colour = 0xFFFFFF;
  m.Lights.push_back(l);
  return static_cast<int32_t>(m.Lights.size()) - 1;
}

void MoveLight(LevelModel& m, int32_t index, int32_t x, int32_t y) {
  if (index < 0 || index >= static_cast<int32_t>(m.Lights.size())) return;
  m.Lights[static_cast<size_t>(index)].X = Clamp(x, 0, 2047);
  m.Lights[static_cast<size_t>(index)].Y = Clamp(y, 0, 2047);
}

void DeleteLight(LevelModel& m, int32_t index) {
  if (index >= 0 && index < static_cast<int32_t>(m.Lights.size())) m.Lights.erase(m.Lights.begin() + index);
}

// Same rules as ObjectNear: -1 when none is in reach, and the later light wins a tie.
int32_t LightNear(const LevelModel& m, int32_t x, int32_t y, int32_t reach) {
  int32_t best = -1;
  if (reach < 0) return -1;
  uint64_t bestDistance = static_cast<uint64_t>(reach);
  for (size_t i = 0; i < m.Lights.size(); ++i) {
    const uint64_t d = Distance(int64_t{m.Lights[i].X} - x, int64_t{m.Lights[i].Y} - y);
    if (d <= bestDistance) {
      best = static_cast<int32_t>(i);
      bestDistance = d;
    }
  }
  return best;
}

// Takes grid cells, not map units as objects and lights do. The cell is clamped, while the angle
// is masked.
void SetStart(LevelModel& m, int32_t cellX, int32_t cellY, int32_t angle) {
  m.StartX = static_cast<uint32_t>(Clamp(cellX, 0, kGridSize - 1));
  m.StartY = static_cast<uint32_t>(Clamp(cellY, 0, kGridSize - 1));
  m.StartAngle = static_cast<uint32_t>(angle & kAngleMask);
}

const char* EventTypeName(uint8_t type) {
  static const char* const kNames[9] = {"end",           "wait",       "move camera", "turn camera", "show subtitle",
                                        "hide subtitle", "play sound", "fade",        "exit level"};
  return type < 9 ? kNames[type] : "unknown";
}

// Keeps the list in time order and returns where the event went. With events at 0, 10, 10 and an
// end at 20, a new one at 10 goes to position 3.
int32_t InsertEvent(LevelModel& m, const SceneEvent& e) {
  if (m.Events.size() >= static_cast<size_t>(kMaxEvents)) return -1;
  // An end event is appended whatever its time.
  size_t at = m.Events.size();
  if (e.Type != static_cast<uint8_t>(SceneEventType::End)) {
    // After every event at or before its time, and before the end event.
    at = 0;
    while (at < m.Events.size() && m.Events[at].Time <= e.Time &&
           m.Events[at].Type != static_cast<uint8_t>(SceneEventType::End)) {
      ++at;
    }
  }
  m.Events.insert(m.Events.begin() + static_cast<std::ptrdiff_t>(at), e);
  return static_cast<int32_t>(at);
}

void DeleteEvent(LevelModel& m, int32_t index) {
  if (index >= 0 && index < static_cast<int32_t>(m.Events.size())) m.Events.erase(m.Events.begin() + index);
}

// Replaces the text at the index, or appends when the index equals the number of texts. On failure
// the level stays unchanged and the error says why.
bool SetTextUtf8(LevelModel& m, int32_t index, const std::string& utf8, std::string& error) {
  if (index < 0 || index > static_cast<int32_t>(m.Texts.size()) || index >= kMaxTexts) {
    error = "a level holds at most 32 texts";
    return false;
  }
  std::string bytes;
  size_t badIndex = 0;
  uint32_t badCodePoint = 0;
  // The bad index counts characters, not bytes, so both error branches below walk the string to
  // find the byte position.
  const bool converted = leveltext::ToWindows1251(utf8, bytes, badIndex, badCodePoint);
  if (!converted && badCodePoint == leveltext::kNotUtf8) {
    // Every character before the bad one was whole UTF-8, so its lead byte gives its length.
    size_t at = 0;
    // After one ASCII letter and one two-byte letter the bad index is 2 and this stops at offset
    // 3, reported as byte 4.
    for (size_t n = 0; n < badIndex && at < utf8.size(); ++n) {
      const uint8_t lead = static_cast<uint8_t>(utf8[at]);
      at += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    std::string shown;
    for (size_t i = at; i < utf8.size() && i < at + 4; ++i) {
      // Shows the bad byte and up to three continuation bytes, stopping where another character
      // begins.
      if (i > at && (static_cast<uint8_t>(utf8[i]) & 0xC0) != 0x80) break;
      char hex[8];
      std::snprintf(hex, sizeof(hex), "%s%02X", i > at ? " " : "", static_cast<uint8_t>(utf8[i]));
      shown += hex;
    }
    error = "the text is not UTF-8 at byte " + std::to_string(at + 1) + " (" + shown + "): retype the character there";
    return false;
  }
  if (!converted) {
    // Name the character itself, as the maker typed it, with its code point for the ones that do not show.
    size_t start = 0;
    // The text is whole UTF-8 here, so counting the bytes that are not continuations counts
    // characters.
    for (size_t i = 0, n = 0; i < utf8.size(); ++i) {
      if ((static_cast<uint8_t>(utf8[i]) & 0xC0) == 0x80) continue;
      if (n++ == badIndex) {
        start = i;
        break;
      }
    }
    size_t end = start + 1;
    while (end < utf8.size() && (static_cast<uint8_t>(utf8[end]) & 0xC0) == 0x80) ++end;
    char code[16];
    std::snprintf(code, sizeof(code), "U+%04X", badCodePoint);
    error = "the character \"" + utf8.substr(start, end - start) + "\" (" + code +
            ") has no place in Windows-1251, the code page of the level's texts";
    return false;
  }
  // Measured after conversion, one byte to a character: 60 Cyrillic letters take 120 bytes in
  // UTF-8 but 60 here. The last byte is kept for the ending zero.
  if (bytes.size() > sizeof(SceneText::Bytes) - 1) {
    error = "a text holds at most 95 bytes; this one needs " + std::to_string(bytes.size());
    return false;
  }
  SceneText t{};
  std::memcpy(t.Bytes, bytes.data(), bytes.size());
  if (index == static_cast<int32_t>(m.Texts.size())) {
    m.Texts.push_back(t);
  } else {
    m.Texts[static_cast<size_t>(index)] = t;
  }
  return true;
}

std::string TextUtf8(const SceneText& t) {
  std::string out;
  // The size is tested first, so a text that fills the whole field without a zero is still read
  // within bounds.
  for (size_t i = 0; i < sizeof(t.Bytes) && t.Bytes[i] != 0; ++i) {
    out += leveltext::FromWindows1251Byte(static_cast<uint8_t>(t.Bytes[i]));
  }
  return out;
}

}  // namespace tavik::edit
