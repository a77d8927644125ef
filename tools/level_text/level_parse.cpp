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

#include "level_records_parse.h"
#include "level_text.h"
#include "level_tokens.h"

namespace tavik::leveltext {

namespace {

// None is the state before the first header; each other value has its name in kSections.
enum class Section { None, Level, Legend, Grid, Objects, Exits, Texts, Scene, Lighting, Lights, Lightmap };

// Names stand without brackets, which ParseLevelText strips before the lookup. A new section needs
// an entry here and a case in that function's switch.
const std::map<std::string, Section> kSections = {
    {"level", Section::Level},       {"legend", Section::Legend},     {"grid", Section::Grid},
    {"objects", Section::Objects},   {"exits", Section::Exits},       {"texts", Section::Texts},
    {"scene", Section::Scene},       {"lighting", Section::Lighting}, {"lights", Section::Lights},
    {"lightmap", Section::Lightmap},
};

// Gives the kind of a cell character when [legend] does not define it, or -1 for an unknown one.
// Some kinds have two characters, such as '#' and '1', or 'D' and '5'; the characters the dump
// writes are all among them.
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
      // The text's own legend comes first, so it can give a standard character another kind.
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
