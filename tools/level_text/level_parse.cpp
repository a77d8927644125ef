// Reading the text form of a level: sections, a 32-line grid with its legend, one line per record.
//
// Only the syntax and the width of each field are checked here; whether the level is playable is for the engine's
// own loader to say, and the build runs it on the result.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "decimal_fraction.h"
#include "level_text.h"
#include "level_tokens.h"

namespace tavik::leveltext {

namespace {

enum class Section { None, Level, Legend, Grid, Objects, Exits, Texts, Scene, Lighting, Lights, Lightmap };

const std::map<std::string, Section> kSections = {
    {"level", Section::Level},       {"legend", Section::Legend},     {"grid", Section::Grid},
    {"objects", Section::Objects},   {"exits", Section::Exits},       {"texts", Section::Texts},
    {"scene", Section::Scene},       {"lighting", Section::Lighting}, {"lights", Section::Lights},
    {"lightmap", Section::Lightmap},
};

const char* const kKindNames[7] = {"none", "enemy", "medkit", "ammo", "key", "switch", "barrel"};

bool ParseScale(Parser& p, int32_t& scale) {
  if (p.AtEnd() || p.Tokens[p.Next].Quoted) return p.FailHere("a scale (1.5, or 0x18000 in 16.16)");
  const std::string& t = p.Tokens[p.Next].Text;
  size_t dot = t.find('.');
  if (t.rfind("0x", 0) == 0 || t.rfind("0X", 0) == 0 || dot == std::string::npos) {
    uint32_t whole = 0;
    if (dot == std::string::npos && t.rfind("0x", 0) != 0 && t.rfind("0X", 0) != 0) {
      if (!p.Number(whole, 0x7FFF, "a scale")) return false;
      scale = static_cast<int32_t>(whole << 16);
      return true;
    }
    if (!p.Number(whole, 0x7FFFFFFF, "a scale")) return false;
    scale = static_cast<int32_t>(whole);
    return true;
  }
  // Decimal: the whole part and up to 16 fraction digits, rounded to the nearest 1/65536.
  uint64_t whole = 0;
  for (size_t i = 0; i < dot; ++i) {
    if (!std::isdigit(t[i]) || whole > 0x7FFF) return p.FailHere("a scale (1.5, or 0x18000 in 16.16)");
    whole = whole * 10 + static_cast<uint64_t>(t[i] - '0');
  }
  std::string digits = t.substr(dot + 1);
  if (digits.empty() || digits.size() > 16 || whole > 0x7FFF) return p.FailHere("a scale (1.5, or 0x18000 in 16.16)");
  // At most 16 digits: both stay below 10^16, well inside 64 bits.
  uint64_t numerator = 0, denominator = 1;
  for (char c : digits) {
    if (!std::isdigit(c)) return p.FailHere("a scale (1.5, or 0x18000 in 16.16)");
    numerator = numerator * 10 + static_cast<unsigned>(c - '0');
    denominator *= 10;
  }
  const uint64_t fraction = RoundedFraction16(numerator, denominator);
  // Rounding must not change what the scale means: a size above 16 is not the largest size, and a size above 0
  // is not 0, which stands for the natural size.
  if (whole > 16 || (whole == 16 && numerator != 0)) {
    return p.Fail(p.Tokens[p.Next].Column, "a scale is at most 16 (0x100000 in 16.16)");
  }
  if (whole == 0 && numerator != 0 && fraction == 0) {
    return p.Fail(
        p.Tokens[p.Next].Column,
        "a scale of " + Shown(t) + " is below 1/65536, the smallest the field holds (0 means the natural size)");
  }
  scale = static_cast<int32_t>((whole << 16) + fraction);
  ++p.Next;
  return true;
}

bool ParseObject(Parser& p) {
  LevelObject o{};
  uint32_t x = 0, y = 0, sprite = 0, fx = 0, fy = 0;
  if (!p.Expect("object") || !p.Number(x, 0x7FFF, "the object's x in map units") ||
      !p.Number(y, 0x7FFF, "the object's y in map units") || !p.Expect("sprite") ||
      !p.Number(sprite, 0xFFFFFFFF, "a sprite slot")) {
    return false;
  }
  o.X = static_cast<int32_t>(x);
  o.Y = static_cast<int32_t>(y);
  o.Sprite = sprite;
  bool behaviourGiven = false;
  while (!p.AtEnd()) {
    if (p.Accept("scale")) {
      if (!ParseScale(p, o.Scale)) return false;
    } else if (p.Accept("sort-key")) {
      if (!p.Number(o.SortKey, 0xFFFFFFFF, "a sort key")) return false;
    } else if (p.Accept("fraction")) {
      if (!p.Number(fx, 0xFFFF, "the x fraction (0..0xFFFF)") || !p.Number(fy, 0xFFFF, "the y fraction (0..0xFFFF)")) {
        return false;
      }
    } else if (!behaviourGiven && p.Accept("door-link")) {
      uint32_t dx = 0, dy = 0;
      if (!p.Number(dx, 255, "the door's cell x") || !p.Number(dy, 255, "the door's cell y")) return false;
      o.Behaviour = (p.Accept("key") ? 0xA905u : 0xA805u) | (dx << 16) | (dy << 24);
      behaviourGiven = true;
    } else if (!behaviourGiven && p.Accept("behaviour")) {
      if (!p.Number(o.Behaviour, 0xFFFFFFFF, "a behaviour word")) return false;
      behaviourGiven = true;
    } else if (!behaviourGiven && p.Accept("kind")) {
      uint32_t kind = 0;
      bool named = false;
      for (uint32_t k = 0; k < 7 && !p.AtEnd(); ++k) {
        if (p.Accept(kKindNames[k])) {
          kind = k;
          named = true;
          break;
        }
      }
      if (!named && !p.Number(kind, 255, "a kind (none, enemy, medkit, ammo, key, switch, barrel or 0..255)")) {
        return false;
      }
      uint32_t health = 0, speed = 0, sight = 0;
      while (!p.AtEnd()) {
        if (p.Accept("health")) {
          if (!p.Number(health, 255, "a health (1..255)")) return false;
        } else if (p.Accept("speed")) {
          if (!p.Number(speed, 255, "a speed (1..255)")) return false;
        } else if (p.Accept("sight")) {
          if (!p.Number(sight, 255, "a sight range in cells (1..255)")) return false;
        } else {
          break;
        }
      }
      o.Behaviour = kind | (health << 8) | (speed << 16) | (sight << 24);
      behaviourGiven = true;
    } else {
      return p.FailHere("scale, kind, door-link, behaviour, sort-key or fraction");
    }
  }
  p.M.Objects.push_back(o);
  p.M.FractionX.push_back(fx);
  p.M.FractionY.push_back(fy);
  p.M.ObjectLines.push_back(p.Line);
  return true;
}

bool ParseExit(Parser& p) {
  LevelExit e{};
  uint32_t cx = 0, cy = 0, sx = 0, sy = 0, sa = 0, reserved = 0;
  std::string name;
  if (!p.Expect("exit") || !p.Number(cx, 255, "the exit's cell x") || !p.Number(cy, 255, "the exit's cell y") ||
      !p.Expect("to") || !p.String(name, "the destination file name")) {
    return false;
  }
  if (name.size() > 31) return p.Fail(p.Tokens[p.Next - 1].Column, "a destination name has at most 31 characters");
  std::memcpy(e.Destination, name.data(), name.size());
  if (!p.Expect("spawn") || !p.Number(sx, 0xFFFF, "the arrival cell x") ||
      !p.Number(sy, 0xFFFF, "the arrival cell y") || !p.Number(sa, 0xFFFF, "the arrival angle")) {
    return false;
  }
  uint32_t fade = 0;
  while (!p.AtEnd()) {
    if (p.Accept("fade")) {
      fade = 1;
    } else if (p.Accept("fade-value")) {
      if (!p.Number(fade, 255, "a fade byte")) return false;
    } else if (p.Accept("reserved")) {
      if (!p.Number(reserved, 255, "a reserved byte")) return false;
    } else if (p.Accept("tail")) {
      std::string tail;
      if (!p.HexBytes(tail, 31 - name.size())) return false;
      std::memcpy(e.Destination + name.size() + 1, tail.data(), tail.size());
    } else {
      return p.FailHere("fade, reserved or tail");
    }
  }
  e.CellX = static_cast<uint8_t>(cx);
  e.CellY = static_cast<uint8_t>(cy);
  e.SpawnX = static_cast<uint16_t>(sx);
  e.SpawnY = static_cast<uint16_t>(sy);
  e.SpawnAngle = static_cast<uint16_t>(sa);
  e.Fade = static_cast<uint8_t>(fade);
  e.Reserved = static_cast<uint8_t>(reserved);
  p.M.Exits.push_back(e);
  p.M.ExitLines.push_back(p.Line);
  return true;
}

bool ParseText(Parser& p) {
  SceneText t{};
  uint32_t index = 0;
  std::string bytes;
  if (!p.Expect("text") || !p.Number(index, 0xFFFF, "the text's number")) return false;
  if (index != p.M.Texts.size()) {
    return p.Fail(p.Tokens[p.Next - 1].Column,
                  "texts are numbered in order: expected " + std::to_string(p.M.Texts.size()));
  }
  if (!p.String(bytes, "the text")) return false;
  if (bytes.size() > 95) return p.Fail(p.Tokens[p.Next - 1].Column, "a text holds at most 95 bytes");
  if (bytes.find('\0') != std::string::npos) return p.Fail(p.Tokens[p.Next - 1].Column, "a text cannot hold \\x00");
  std::memcpy(t.Bytes, bytes.data(), bytes.size());
  if (p.Accept("tail")) {
    std::string tail;
    if (!p.HexBytes(tail, 95 - bytes.size())) return false;
    std::memcpy(t.Bytes + bytes.size() + 1, tail.data(), tail.size());
  }
  if (!p.EndOfLine()) return false;
  p.M.Texts.push_back(t);
  p.M.TextLines.push_back(p.Line);
  return true;
}

bool ParseEvent(Parser& p) {
  SceneEvent e{};
  uint32_t time = 0;
  if (!p.Expect("at") || !p.Number(time, 0xFFFF, "the event's time in ticks")) return false;
  e.Time = static_cast<uint16_t>(time);
  auto type = [&](SceneEventType t) { e.Type = static_cast<uint8_t>(t); };
  bool ok = true;
  if (p.Accept("end")) {
    type(SceneEventType::End);
  } else if (p.Accept("wait")) {
    type(SceneEventType::Wait);
    ok = p.Number(e.Arg0, 0xFFFFFFFF, "the ticks to wait");
  } else if (p.Accept("move")) {
    type(SceneEventType::MoveCamera);
    ok = p.Number(e.Arg0, 0xFFFFFFFF, "the camera's x") && p.Number(e.Arg1, 0xFFFFFFFF, "the camera's y") &&
         p.Number(e.Arg2, 0xFFFFFFFF, "the move's ticks");
  } else if (p.Accept("turn")) {
    type(SceneEventType::TurnCamera);
    ok = p.Number(e.Arg0, 0xFFFFFFFF, "the angle to turn to") && p.Number(e.Arg1, 0xFFFFFFFF, "the turn's ticks");
  } else if (p.Accept("subtitle")) {
    type(SceneEventType::ShowSubtitle);
    ok = p.Number(e.Arg0, 0xFFFFFFFF, "the text's number") &&
         p.Number(e.Arg1, 0xFFFFFFFF, "the ticks it stays (0: until hidden)");
  } else if (p.Accept("hide-subtitle")) {
    type(SceneEventType::HideSubtitle);
  } else if (p.Accept("sound")) {
    type(SceneEventType::PlaySound);
    if (p.Accept("stop")) {
      e.Arg0 = 0xFFFFFFFF;
    } else {
      ok = p.Number(e.Arg0, 0xFFFFFFFF, "the sound's text number, or stop");
    }
    if (ok && p.Accept("loop")) e.Flags = 1;
  } else if (p.Accept("fade")) {
    type(SceneEventType::Fade);
    ok = p.Number(e.Arg0, 0xFFFFFFFF, "the darkness to fade to (0..16)") &&
         p.Number(e.Arg1, 0xFFFFFFFF, "the fade's ticks");
  } else if (p.Accept("exit-level")) {
    type(SceneEventType::ExitLevel);
    ok = p.Number(e.Arg0, 0xFFFFFFFF, "the exit's number");
  } else if (p.Accept("raw")) {
    uint32_t t = 0, f = 0;
    ok = p.Number(t, 255, "the event type") && p.Number(f, 255, "the event flags") &&
         p.Number(e.Arg0, 0xFFFFFFFF, "argument 0") && p.Number(e.Arg1, 0xFFFFFFFF, "argument 1") &&
         p.Number(e.Arg2, 0xFFFFFFFF, "argument 2");
    e.Type = static_cast<uint8_t>(t);
    e.Flags = static_cast<uint8_t>(f);
  } else {
    return p.FailHere("an event: end, wait, move, turn, subtitle, hide-subtitle, sound, fade, exit-level or raw");
  }
  if (!ok || !p.EndOfLine()) return false;
  p.M.Events.push_back(e);
  p.M.EventLines.push_back(p.Line);
  return true;
}

bool ParseLight(Parser& p) {
  LightSource l{};
  uint32_t x = 0, y = 0, radius = 0, base = 0, intensity = 0, type = 1, flags = kLightFlagOn, colour = 0xFFFFFF;
  uint32_t decay = 0, reserved = 0;
  bool intensityGiven = false;
  if (!p.Expect("light") || !p.Number(x, 0xFFFFFFFF, "the light's x") || !p.Number(y, 0xFFFFFFFF, "the light's y")) {
    return false;
  }
  while (!p.AtEnd()) {
    bool ok = true;
    if (p.Accept("radius")) {
      ok = p.Number(radius, 0xFFFFFFFF, "a radius");
    } else if (p.Accept("base")) {
      ok = p.Number(base, 0xFFFFFFFF, "a base intensity");
    } else if (p.Accept("intensity")) {
      ok = p.Number(intensity, 0xFFFFFFFF, "an intensity");
      intensityGiven = true;
    } else if (p.Accept("type")) {
      if (p.Accept("none")) {
        type = 0;
      } else if (p.Accept("steady")) {
        type = 1;
      } else if (p.Accept("pulsing")) {
        type = 4;
      } else {
        ok = p.Number(type, 0xFFFFFFFF, "a light type (none, steady, pulsing or a number)");
      }
    } else if (p.Accept("colour")) {
      ok = p.Number(colour, 0xFFFFFFFF, "a colour 0xRRGGBB");
    } else if (p.Accept("on")) {
      flags |= kLightFlagOn;
    } else if (p.Accept("off")) {
      flags &= ~kLightFlagOn;
    } else if (p.Accept("shadows")) {
      flags |= kLightFlagShadows;
    } else if (p.Accept("flicker")) {
      flags |= kLightFlagFlicker;
    } else if (p.Accept("flags")) {
      ok = p.Number(flags, 0xFFFFFFFF, "the flag bits");
    } else if (p.Accept("decay")) {
      ok = p.Number(decay, 0xFFFFFFFF, "a decay");
    } else if (p.Accept("reserved")) {
      ok = p.Number(reserved, 0xFFFFFFFF, "a reserved word");
    } else {
      return p.FailHere("radius, base, intensity, type, colour, on, off, shadows, flicker, flags, decay or reserved");
    }
    if (!ok) return false;
  }
  l.X = static_cast<int32_t>(x);
  l.Y = static_cast<int32_t>(y);
  l.Radius = static_cast<int32_t>(radius);
  l.BaseIntensity = static_cast<int32_t>(base);
  l.Intensity = static_cast<int32_t>(intensityGiven ? intensity : base);
  l.Type = static_cast<int32_t>(type);
  l.Flags = flags;
  l.Colour = colour;
  l.Decay = static_cast<int32_t>(decay);
  l.Reserved = static_cast<int32_t>(reserved);
  p.M.Lights.push_back(l);
  p.M.LightLines.push_back(p.Line);
  return true;
}

bool ParseLevelLine(Parser& p, std::vector<std::pair<std::string, int32_t>>& ignoredSeen, int32_t& versionLine) {
  if (p.Accept("version")) {
    versionLine = p.Line;
    uint32_t v = 0;
    if (!p.Number(v, 5, "a version (1..5)")) return false;
    if (v == 0) return p.Fail(p.Tokens[p.Next - 1].Column, "a version is 1..5");
    p.M.Version = static_cast<int32_t>(v);
  } else if (p.Accept("start")) {
    p.M.StartLine = p.Line;
    if (!p.Number(p.M.StartX, 0xFFFF, "the start cell x") || !p.Number(p.M.StartY, 0xFFFF, "the start cell y") ||
        !p.Number(p.M.StartAngle, 0xFFFF, "the start angle (0..511)")) {
      return false;
    }
  } else if (p.Accept("ceiling")) {
    if (!p.Number(p.M.Ceiling, 0xFFFFFFFF, "a colour 0xRRGGBB")) return false;
  } else if (p.Accept("floor")) {
    if (!p.Number(p.M.Floor, 0xFFFFFFFF, "a colour 0xRRGGBB")) return false;
  } else if (p.Accept("scene-on-start")) {
    p.M.FlagsLine = p.Line;
    if (p.Accept("yes")) {
      p.M.Flags = 1;
    } else if (p.Accept("no")) {
      p.M.Flags = 0;
    } else if (!p.Number(p.M.Flags, 0xFFFF, "yes, no or the flag bits")) {
      return false;
    }
  } else if (p.Accept("ignored")) {
    // Header fields the named version does not read, as dump finds them.
    while (!p.AtEnd()) {
      struct Field {
        const char* Name;
        uint32_t* Value;
      };
      const Field fields[] = {{"exits", &p.M.IgnoredExitCount},   {"events", &p.M.IgnoredEventCount},
                              {"texts", &p.M.IgnoredTextCount},   {"flags", &p.M.IgnoredFlags},
                              {"lights", &p.M.IgnoredLightCount}, {"reserved", &p.M.IgnoredReserved}};
      bool found = false;
      for (const Field& f : fields) {
        if (p.Accept(f.Name)) {
          if (!p.Number(*f.Value, 0xFFFF, std::string("the ignored ") + f.Name + " field")) return false;
          ignoredSeen.emplace_back(f.Name, p.Line);
          found = true;
          break;
        }
      }
      if (!found) return p.FailHere("exits, events, texts, flags, lights or reserved");
    }
    return true;
  } else {
    return p.FailHere("version, start, ceiling, floor, scene-on-start or ignored");
  }
  return p.EndOfLine();
}

int32_t DefaultKind(char c) {
  static const std::pair<char, int32_t> legend[] = {
      {'.', 0}, {'#', 1}, {'1', 1}, {'2', 2}, {'3', 3},  {'4', 4},  {'5', 5},  {'6', 6},  {'7', 7},  {'8', 8},
      {'9', 9}, {'D', 5}, {'d', 6}, {'G', 8}, {'P', 10}, {'A', 11}, {'B', 12}, {'C', 13}, {'E', 14}, {'F', 15}};
  for (const auto& [character, kind] : legend) {
    if (character == c) return kind;
  }
  return -1;
}

// Looks the grid's characters up in the legend, the defaults and the [legend] section's, wherever it stands.
bool ResolveGrid(Parser& p, const std::vector<std::string>& rows, const std::map<char, int32_t>& legend,
                 int32_t gridStart) {
  for (size_t y = 0; y < rows.size(); ++y) {
    for (int32_t x = 0; x < kGridSize; ++x) {
      char c = rows[y][static_cast<size_t>(x)];
      auto custom = legend.find(c);
      int32_t kind = custom != legend.end() ? custom->second : DefaultKind(c);
      if (kind < 0) {
        p.Line = gridStart + static_cast<int32_t>(y);
        return p.Fail(x + 1, std::string("'") + c + "' is not in the legend");
      }
      p.M.Grid[y * kGridSize + static_cast<size_t>(x)] = static_cast<uint8_t>(kind);
    }
  }
  return true;
}

// The reader's place in the text: the section it is in and what waits for the end of the text (the grid's rows,
// which a later [legend] may name, and the header fields to check against the version).
struct Reading {
  Parser& P;
  LevelModel& M;
  Section In = Section::None;
  std::vector<Section> Seen;
  std::map<char, int32_t> Legend;
  std::vector<std::string> Rows;
  int32_t GridStart = 0;
  bool LightmapAllSeen = false;
  std::vector<std::pair<std::string, int32_t>> IgnoredSeen;
  int32_t VersionLine = 0;

  Reading(Parser& parser, LevelModel& model) : P(parser), M(model) {}
  bool InGrid() const { return In == Section::Grid && Rows.size() < static_cast<size_t>(kGridSize); }
};

// The next line of text without its line break (and a CR before it); false after the last one.
bool NextLine(const std::string& text, size_t& position, std::string& line) {
  if (position > text.size()) return false;
  if (position == text.size() && position != 0 && text.back() == '\n') return false;  // no line after the last break
  size_t end = text.find('\n', position);
  if (end == std::string::npos) end = text.size();
  line = text.substr(position, end - position);
  position = end + 1;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Grid rows are taken as they stand: exactly 32 legend characters, nothing else on the line. The characters are
// looked up once the whole text is read: a [legend] may come after the grid.
bool TakeGridRow(Reading& r, const std::string& line) {
  if (line.size() != static_cast<size_t>(kGridSize)) {
    return r.P.Fail(static_cast<int32_t>(std::min(line.size(), static_cast<size_t>(kGridSize))) + 1,
                    "a grid row has exactly 32 cells; this one has " + std::to_string(line.size()));
  }
  r.Rows.push_back(line);
  return true;
}

// "C KIND" in the legend: the first character is the cell's character, whatever it is. taken says whether the
// line was one.
bool TakeLegendLine(Reading& r, const std::string& line, bool& taken) {
  taken = false;
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] == '[') return true;
  taken = true;
  const char c = line[first];
  if (!r.P.Tokenise(line.substr(first + 1))) return false;
  for (Token& t : r.P.Tokens) t.Column += static_cast<int32_t>(first) + 1;
  uint32_t kind = 0;
  if (!r.P.Number(kind, 15, "a cell kind (0..15)") || !r.P.EndOfLine()) return false;
  r.Legend[c] = static_cast<int32_t>(kind);
  return true;
}

bool IsSectionHead(const Token& head) {
  return !head.Quoted && head.Text.size() > 2 && head.Text.front() == '[' && head.Text.back() == ']';
}

bool EnterSection(Reading& r, const Token& head) {
  Parser& p = r.P;
  auto found = kSections.find(head.Text.substr(1, head.Text.size() - 2));
  if (found == kSections.end()) {
    return p.Fail(head.Column, "unknown section " + Shown(head.Text) +
                                   "; sections are [level], [legend], [grid], [objects], [exits], [texts], [scene], "
                                   "[lighting], [lights] and [lightmap]");
  }
  if (std::find(r.Seen.begin(), r.Seen.end(), found->second) != r.Seen.end())
    return p.Fail(head.Column, "the section " + Shown(head.Text) + " stands twice");
  r.In = found->second;
  r.Seen.push_back(r.In);
  p.Next = 1;
  if (!p.EndOfLine()) return false;
  if (r.In == Section::Grid) {
    r.GridStart = p.Line + 1;
    r.M.GridLine = r.GridStart;
  }
  if (r.In == Section::Lighting) r.M.LightingLine = p.Line;
  if (r.In == Section::Lightmap) r.M.LightmapLine = p.Line;
  return true;
}

bool ParseLightingLine(Parser& p) {
  static const char* const names[6] = {
      "mode", "ambient", "flashlight", "flashlight-range", "flashlight-intensity", "flashlight-half-angle"};
  int32_t which = -1;
  for (int32_t i = 0; i < 6 && which < 0; ++i) {
    if (p.Accept(names[i])) which = i;
  }
  if (which < 0)
    return p.FailHere("mode, ambient, flashlight, flashlight-range, flashlight-intensity or flashlight-half-angle");
  bool ok = true;
  if (which == 2 && p.Accept("on")) {
    p.M.Lighting[2] = 1;
  } else if (which == 2 && p.Accept("off")) {
    p.M.Lighting[2] = 0;
  } else {
    ok = p.Number(p.M.Lighting[which], 0xFFFFFFFF, std::string("a value for ") + names[which]);
  }
  return ok && p.EndOfLine();
}

bool ParseLightmapLine(Reading& r) {
  Parser& p = r.P;
  if (p.Accept("all")) {
    uint32_t colour = 0;
    if (r.LightmapAllSeen) return p.Fail(p.Tokens[0].Column, "'all' stands once, before the cells");
    const bool ok = p.Number(colour, 0xFFFFFFFF, "a colour 0xRRGGBB") && p.EndOfLine();
    for (uint32_t& c : r.M.Lightmap) c = colour;
    r.LightmapAllSeen = true;
    return ok;
  }
  if (p.Accept("cell")) {
    uint32_t x = 0, y = 0, colour = 0;
    const bool ok = p.Number(x, 31, "the cell's x (0..31)") && p.Number(y, 31, "the cell's y (0..31)") &&
                    p.Number(colour, 0xFFFFFFFF, "a colour 0xRRGGBB") && p.EndOfLine();
    r.M.Lightmap[y * kGridSize + x] = colour;
    return ok;
  }
  return p.FailHere("'all COLOUR' or 'cell X Y COLOUR'");
}

// One line of a section's records or settings.
bool ParseSectionLine(Reading& r) {
  Parser& p = r.P;
  switch (r.In) {
    case Section::None:
      return p.Fail(p.Tokens[0].Column, "expected a section such as [level] or [grid] first");
    case Section::Level:
      return ParseLevelLine(p, r.IgnoredSeen, r.VersionLine);
    case Section::Legend:
    case Section::Grid:
      return p.Fail(p.Tokens[0].Column, "the grid has its 32 rows; expected the next section");
    case Section::Objects:
      return ParseObject(p);
    case Section::Exits:
      return ParseExit(p);
    case Section::Texts:
      return ParseText(p);
    case Section::Scene:
      return ParseEvent(p);
    case Section::Lighting:
      return ParseLightingLine(p);
    case Section::Lights:
      return ParseLight(p);
    case Section::Lightmap:
      return ParseLightmapLine(r);
  }
  return true;
}

bool ReadLine(Reading& r, const std::string& line) {
  if (r.InGrid()) return TakeGridRow(r, line);
  if (r.In == Section::Legend) {
    bool taken = false;
    if (!TakeLegendLine(r, line, taken)) return false;
    if (taken) return true;
  }
  if (!r.P.Tokenise(line)) return false;
  if (r.P.AtEnd()) return true;
  if (IsSectionHead(r.P.Tokens[0])) return EnterSection(r, r.P.Tokens[0]);
  return ParseSectionLine(r);
}

bool CheckGrid(Reading& r) {
  Parser& p = r.P;
  if (r.InGrid()) {
    // A character no legend knows stands earlier in the text than the missing rows.
    if (!ResolveGrid(p, r.Rows, r.Legend, r.GridStart)) return false;
    ++p.Line;  // where the missing row would stand
    return p.Fail(1, "the grid ends after " + std::to_string(r.Rows.size()) + " rows; it has 32");
  }
  if (r.GridStart == 0) {
    p.Line = 1;
    return p.Fail(1, "the level has no [grid] section");
  }
  return ResolveGrid(p, r.Rows, r.Legend, r.GridStart);
}

// Each count is a 16-bit field of the file and a capacity of the engine; a text past the capacity is refused at
// the first record beyond it, with the count as written, never as the field would wrap it.
bool CheckCapacities(Parser& p, const LevelModel& model) {
  struct Capacity {
    const std::vector<int32_t>& Lines;
    int32_t Limit;
    const char* Noun;
  };
  const Capacity capacities[] = {{model.ObjectLines, kMaxObjects, "objects"},
                                 {model.ExitLines, kMaxExits, "exits"},
                                 {model.EventLines, kMaxEvents, "scene events"},
                                 {model.TextLines, kMaxTexts, "texts"},
                                 {model.LightLines, kMaxLevelLights, "lights"}};
  for (const Capacity& c : capacities) {
    if (c.Lines.size() <= static_cast<size_t>(c.Limit)) continue;
    p.Line = c.Lines[static_cast<size_t>(c.Limit)];
    return p.Fail(1, "the level has " + std::to_string(c.Lines.size()) + " " + c.Noun + "; at most " +
                         std::to_string(c.Limit) + " are allowed, and this is number " + std::to_string(c.Limit + 1));
  }
  return true;
}

// Ignored header fields only make sense for a named version that lacks them.
bool CheckIgnoredFields(Reading& r) {
  for (const auto& [name, line] : r.IgnoredSeen) {
    const int32_t needsBelow = name == "exits" ? 2 : (name == "lights" || name == "reserved") ? 5 : 4;
    const int32_t v = r.M.Version;
    if (v == 0 || v >= needsBelow) {
      r.P.Line = line;
      return r.P.Fail(
          1, "'ignored " + name + "' needs a version below " + std::to_string(needsBelow) + " named in [level]");
    }
  }
  return true;
}

// A named version must hold everything the text uses; nothing is dropped silently.
bool CheckVersionHoldsLevel(Reading& r) {
  const LevelModel& model = r.M;
  if (model.Version == 0 || model.Version >= SmallestVersion(model)) return true;
  static const char* const reasons[6] = {
      "", "", "exits", "exits", "scene events, texts or scene-on-start", "lighting, lights or a lightmap"};
  const int32_t needed = SmallestVersion(model);
  r.P.Line = r.VersionLine;
  return r.P.Fail(1, std::string("version ") + std::to_string(model.Version) + " cannot hold the level's " +
                         reasons[needed] + "; they need version " + std::to_string(needed) + " or later");
}

// Version 1 keeps fractions of positions; later versions store whole map units.
bool CheckFractions(Parser& p, const LevelModel& model) {
  if (model.Version == 1) return true;
  for (size_t i = 0; i < model.Objects.size(); ++i) {
    if (model.FractionX[i] != 0 || model.FractionY[i] != 0) {
      p.Line = model.ObjectLines[i];
      return p.Fail(1, "'fraction' is only for version 1, which stores positions in 16.16");
    }
  }
  return true;
}

}  // namespace

bool ParseLevelText(const std::string& text, LevelModel& model, TextError& error) {
  model = LevelModel();
  Parser p(model, error);
  Reading r(p, model);
  size_t position = 0;
  std::string line;
  while (NextLine(text, position, line)) {
    ++p.Line;
    if (!ReadLine(r, line)) return false;
  }
  return CheckGrid(r) && CheckCapacities(p, model) && CheckIgnoredFields(r) && CheckVersionHoldsLevel(r) &&
         CheckFractions(p, model);
}

}  // namespace tavik::leveltext
