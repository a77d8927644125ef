// Writing a level over the text it came from, so that a saved text level keeps its comments and layout and one
// edit changes the lines of that edit only: a campaign lives in version control and is reviewed as a diff.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "level_text.h"

namespace tavik::leveltext {

namespace {

struct Line {
  std::string Text;  // without its line break
  bool Cr = false;   // it ended "\r\n"
};

std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  size_t position = 0;
  while (position < text.size()) {
    size_t end = text.find('\n', position);
    if (end == std::string::npos) end = text.size();
    Line line{text.substr(position, end - position)};
    if (!line.Text.empty() && line.Text.back() == '\r') {
      line.Text.pop_back();
      line.Cr = true;
    }
    lines.push_back(line);
    position = end + 1;
  }
  return lines;
}

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// "[name]" as a section head, else empty.
std::string SectionOf(const std::string& line) {
  const std::string t = Trimmed(line);
  if (t.size() < 3 || t.front() != '[' || t.back() != ']') return "";
  return t.substr(1, t.size() - 2);
}

std::string FirstWord(const std::string& line) {
  const std::string t = Trimmed(line);
  return t.substr(0, t.find_first_of(" \t"));
}

// Where a line's comment starts (a '#' outside a string), npos when it has none.
size_t CommentAt(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (quoted && line[i] == '\\') {
      ++i;
    } else if (line[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && line[i] == '#') {
      return i;
    }
  }
  return std::string::npos;
}

// The dump's lines by section: every line of a section that is neither blank nor a comment (the grid's rows,
// which may start with '#', all of them).
std::map<std::string, std::vector<std::string>> DumpSections(const LevelModel& m) {
  std::map<std::string, std::vector<std::string>> sections;
  std::string section;
  int32_t gridRows = 0;
  for (const Line& line : SplitLines(DumpLevelText(m))) {
    const std::string head = SectionOf(line.Text);
    if (!head.empty() && !(section == "grid" && gridRows < kGridSize)) {
      section = head;
      sections[section];
      continue;
    }
    if (section == "grid" && gridRows < kGridSize) {
      sections[section].push_back(line.Text);
      ++gridRows;
      continue;
    }
    const std::string t = Trimmed(line.Text);
    if (t.empty() || t[0] == '#') continue;
    sections[section].push_back(t);
  }
  return sections;
}

// The original text's lines as slots: each may be kept, replaced, removed, or followed by new lines.
struct Rewrite {
  std::vector<Line> Lines;
  std::vector<std::vector<std::string>> Slots;  // what each original line becomes, in order
  std::vector<std::string> Appended;            // new sections at the end
  bool Cr = false;
  bool FinalBreak = true;  // the text ends with a line break

  explicit Rewrite(const std::string& text) : Lines(SplitLines(text)) {
    for (const Line& l : Lines) Slots.push_back({l.Text});
    Cr = !Lines.empty() && Lines[0].Cr;
    FinalBreak = text.empty() || text.back() == '\n';
  }
  // A record's new form in its line's place; the old line's comment stays where it stood.
  void Replace(size_t at, const std::string& text) {
    const std::string& old = Lines[at].Text;
    const size_t comment = CommentAt(old);
    std::string line = text;
    if (comment != std::string::npos) {
      line += std::string(comment > line.size() + 1 ? comment - line.size() : 2, ' ');
      line += old.substr(comment);
    }
    Slots[at] = {line};
  }
  std::string Text() const {
    const char* end = Cr ? "\r\n" : "\n";
    std::string out;
    for (const auto& slot : Slots) {
      for (const std::string& line : slot) out += line + end;
    }
    for (const std::string& line : Appended) out += line + end;
    if (!FinalBreak && Appended.empty() && !out.empty()) out.resize(out.size() - std::string(end).size());
    return out;
  }
};

// Where each section of the original stands: its head's line and the lines that are neither blank nor comments.
struct SectionPlace {
  int32_t Head = -1;
  std::vector<int32_t> Content;
};

std::map<std::string, SectionPlace> SectionPlaces(const Rewrite& r, const LevelModel& before) {
  std::map<std::string, SectionPlace> places;
  std::string section;
  const int32_t gridFirst = before.GridLine - 1, gridLast = gridFirst + kGridSize - 1;
  for (int32_t i = 0; i < static_cast<int32_t>(r.Lines.size()); ++i) {
    if (i >= gridFirst && i <= gridLast) continue;
    const std::string head = SectionOf(r.Lines[static_cast<size_t>(i)].Text);
    if (!head.empty()) {
      section = head;
      places[section].Head = i;
      continue;
    }
    const std::string t = Trimmed(r.Lines[static_cast<size_t>(i)].Text);
    if (!t.empty() && t[0] != '#') places[section].Content.push_back(i);
  }
  return places;
}

// The parser's 1-based line numbers as indices of the lines.
std::vector<int32_t> Indices(const std::vector<int32_t>& lineNumbers) {
  std::vector<int32_t> indices;
  for (int32_t line : lineNumbers) indices.push_back(line - 1);
  return indices;
}

void AppendSection(Rewrite& r, const std::string& name, const std::vector<std::string>& lines) {
  r.Appended.push_back("");
  r.Appended.push_back("[" + name + "]");
  r.Appended.insert(r.Appended.end(), lines.begin(), lines.end());
}

// A list of records: the longest run of records both hold stays as written; the rest are paired off in place
// (a changed record keeps its line and comment), removed, or added after the record before them.
void RewriteRecords(Rewrite& r, const std::string& name, const std::vector<std::string>& before,
                    const std::vector<std::string>& after, const std::vector<int32_t>& lines,
                    const std::map<std::string, SectionPlace>& places) {
  if (before == after) return;
  const auto place = places.find(name);
  if (place == places.end() || before.size() != lines.size()) {
    if (before.empty() && place == places.end()) AppendSection(r, name, after);
    return;
  }
  const size_t n = before.size(), m = after.size();
  std::vector<std::vector<int32_t>> common(n + 1, std::vector<int32_t>(m + 1, 0));
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) {
      common[i][j] = before[i] == after[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  // Where new lines go: after the last line kept or written, else after the section's head.
  int32_t anchor = place->second.Head;
  std::vector<std::string> added;
  auto flush = [&] {
    for (const std::string& line : added) r.Slots[static_cast<size_t>(anchor)].push_back(line);
    added.clear();
  };
  size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && before[i] == after[j]) {
      flush();
      anchor = lines[i];
      ++i;
      ++j;
    } else if (i < n && j < m && common[i + 1][j + 1] == common[i][j]) {
      // Neither is kept: the record changed in place.
      flush();
      r.Replace(static_cast<size_t>(lines[i]), after[j]);
      anchor = lines[i];
      ++i;
      ++j;
    } else if (j >= m || (i < n && common[i + 1][j] >= common[i][j + 1])) {
      r.Slots[static_cast<size_t>(lines[i])].clear();
      ++i;
    } else {
      added.push_back(after[j]);
      ++j;
    }
  }
  flush();
}

// A section of settings, one per line by its first word ([level], [lighting]): a changed setting takes its old
// line's place, a new one follows the section's head, a dropped one goes.
void RewriteSettings(Rewrite& r, const std::string& name, const std::vector<std::string>& before,
                     const std::vector<std::string>& after, const std::map<std::string, SectionPlace>& places,
                     bool keepUnnamedVersion) {
  if (before == after) return;
  const auto place = places.find(name);
  if (place == places.end()) {
    AppendSection(r, name, after);
    return;
  }
  std::map<std::string, int32_t> lineOf;
  for (int32_t at : place->second.Content) lineOf[FirstWord(r.Lines[static_cast<size_t>(at)].Text)] = at;
  std::map<std::string, std::string> was, is;
  for (const std::string& line : before) was[FirstWord(line)] = line;
  for (const std::string& line : after) is[FirstWord(line)] = line;
  for (const auto& [key, line] : is) {
    const auto at = lineOf.find(key);
    if (at == lineOf.end()) {
      // A version the text never named stays unnamed while the smallest one holds the level.
      if (key == "version" && keepUnnamedVersion) continue;
      r.Slots[static_cast<size_t>(place->second.Head)].push_back(line);
    } else if (was[key] != line) {
      r.Replace(static_cast<size_t>(at->second), line);
    }
  }
  for (const auto& [key, at] : lineOf) {
    if (is.find(key) == is.end() && was.find(key) != was.end()) r.Slots[static_cast<size_t>(at)].clear();
  }
}

// The grid row by row: a changed row keeps the characters of the cells that did not change, and a changed cell
// takes the character the text already uses for its kind. False when a kind has no character to take.
bool RewriteGrid(Rewrite& r, const LevelModel& before, const LevelModel& after) {
  if (std::equal(std::begin(before.Grid), std::end(before.Grid), std::begin(after.Grid))) return true;
  const int32_t first = before.GridLine - 1;
  std::map<int32_t, char> characterOf;
  std::map<char, int32_t> kindOf;
  for (int32_t y = 0; y < kGridSize; ++y) {
    const std::string& row = r.Lines[static_cast<size_t>(first + y)].Text;
    for (int32_t x = 0; x < kGridSize; ++x) {
      const int32_t kind = before.Grid[y * kGridSize + x];
      characterOf.emplace(kind, row[static_cast<size_t>(x)]);
      kindOf.emplace(row[static_cast<size_t>(x)], kind);
    }
  }
  const std::vector<std::string> dumped = DumpSections(after)["grid"];
  for (int32_t y = 0; y < kGridSize; ++y) {
    std::string row = r.Lines[static_cast<size_t>(first + y)].Text;
    bool changed = false;
    for (int32_t x = 0; x < kGridSize; ++x) {
      const int32_t kind = after.Grid[y * kGridSize + x];
      if (kind == before.Grid[y * kGridSize + x]) continue;
      changed = true;
      auto known = characterOf.find(kind);
      char c = known != characterOf.end() ? known->second : dumped[static_cast<size_t>(y)][static_cast<size_t>(x)];
      // The dump's own character, unless the text's legend gives it to another kind.
      auto taken = kindOf.find(c);
      if (taken != kindOf.end() && taken->second != kind) return false;
      row[static_cast<size_t>(x)] = c;
    }
    if (changed) r.Slots[static_cast<size_t>(first + y)] = {row};
  }
  return true;
}

// The lightmap as a whole: its lines are the dump's whenever any cell changed.
void RewriteLightmap(Rewrite& r, const std::vector<std::string>& before, const std::vector<std::string>& after,
                     const std::map<std::string, SectionPlace>& places) {
  if (before == after) return;
  const auto place = places.find("lightmap");
  if (place == places.end()) {
    AppendSection(r, "lightmap", after);
    return;
  }
  for (int32_t at : place->second.Content) r.Slots[static_cast<size_t>(at)].clear();
  for (const std::string& line : after) r.Slots[static_cast<size_t>(place->second.Head)].push_back(line);
}

}  // namespace

std::string RewriteLevelText(const std::string& original, const LevelModel& named) {
  // A model that names no version is written as the smallest that holds it, as Serialise does.
  LevelModel model = named;
  if (model.Version == 0) model.Version = SmallestVersion(named);
  LevelModel before;
  TextError error;
  if (!ParseLevelText(original, before, error)) return DumpLevelText(model);
  const bool unnamed = before.Version == 0;
  if (unnamed) before.Version = SmallestVersion(before);
  auto was = DumpSections(before);
  auto is = DumpSections(model);
  Rewrite r(original);
  const auto places = SectionPlaces(r, before);
  if (!RewriteGrid(r, before, model)) return DumpLevelText(model);
  RewriteSettings(r, "level", was["level"], is["level"], places, unnamed && model.Version == SmallestVersion(model));
  RewriteRecords(r, "objects", was["objects"], is["objects"], Indices(before.ObjectLines), places);
  RewriteRecords(r, "exits", was["exits"], is["exits"], Indices(before.ExitLines), places);
  RewriteRecords(r, "texts", was["texts"], is["texts"], Indices(before.TextLines), places);
  RewriteRecords(r, "scene", was["scene"], is["scene"], Indices(before.EventLines), places);
  RewriteSettings(r, "lighting", was["lighting"], is["lighting"], places, false);
  RewriteRecords(r, "lights", was["lights"], is["lights"], Indices(before.LightLines), places);
  RewriteLightmap(r, was["lightmap"], is["lightmap"], places);
  // Whatever the rewrite could not place exactly, the text it gives must build the very level; else the plain
  // dump, which always does.
  std::string text = r.Text();
  LevelModel check;
  if (!ParseLevelText(text, check, error)) return DumpLevelText(model);
  if (check.Version == 0) check.Version = model.Version;
  if (check.Version != model.Version || Serialise(check) != Serialise(model)) return DumpLevelText(model);
  return text;
}

}  // namespace tavik::leveltext
