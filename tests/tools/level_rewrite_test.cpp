// A text level saved over itself keeps its description, comments and layout: one edit, the lines of that edit.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "level_text/level_text.h"

namespace tavik::leveltext {
namespace {

// std::getline drops the line ends, so a text with and one without a final newline give the same
// lines, and an empty text gives none. A line's trailing spaces are kept and count in a
// comparison.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines a diff of a and b shows: those only in a, then those only in b.
struct Diff {
  std::vector<std::string> Removed, Added;
};
// Finds the longest common subsequence of lines, then walks both texts once from the top. A
// changed line comes out as one removed and one added.
Diff LineDiff(const std::string& a, const std::string& b) {
  const std::vector<std::string> x = Lines(a), y = Lines(b);
  // common[i][j] is how many lines x from i on and y from j on can share in order. The extra row
  // and column stay 0 and stand for a text that has run out.
  std::vector<std::vector<int32_t>> common(x.size() + 1, std::vector<int32_t>(y.size() + 1, 0));
  // Both loops count down because a cell needs its neighbours at i + 1 and j + 1. The test comes
  // before the decrement, so the unsigned index ends at 0 without wrapping.
  for (size_t i = x.size(); i-- > 0;) {
    for (size_t j = y.size(); j-- > 0;)
      common[i][j] = x[i] == y[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
  }
  Diff d;
  size_t i = 0, j = 0;
  while (i < x.size() || j < y.size()) {
    if (i < x.size() && j < y.size() && x[i] == y[j]) {
      ++i;
      ++j;
    } else if (j >= y.size() || (i < x.size() && common[i + 1][j] >= common[i][j + 1])) {
      // On a tie the line of a goes first, so the result does not depend on chance.
      d.Removed.push_back(x[i++]);
    } else {
      d.Added.push_back(y[j++]);
    }
  }
  return d;
}

// Reads the level from the source tree. If the file does not open the text is empty, and the parse
// in the test then fails for want of a grid.
std::string Hall() {
  std::ifstream file(std::string(TAVIK_SOURCE_DIR) + "/levels/hall.txt");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Each case edits a copy of the parsed level, rewrites the original text for it and compares the
// difference line by line, comments and spacing included.
TEST(LevelRewriteTest, OneEditChangesTheLinesOfThatEditOnly) {
  const std::string original = Hall();
  LevelModel hall;
  TextError error;
  ASSERT_TRUE(ParseLevelText(original, hall, error)) << error.Message;
  // Removed and Added hold whole lines as they stand in the file. In the wall case the index is
  // row 1, column 2, so the third character of that row turns from '.' to '#'.
  const struct {
    const char* Name;
    std::function<void(LevelModel&)> Edit;
    std::vector<std::string> Removed, Added;
  } cases[] = {
      {"nothing", [](LevelModel&) {}, {}, {}},
      {"one medkit more",
       [](LevelModel& m) {
         // FractionX and FractionY run parallel to Objects, so a new object needs an entry in
         // each.
         m.Objects.push_back(LevelObject{600, 200, 14, 0, 0, 0});
         m.FractionX.push_back(0);
         m.FractionY.push_back(0);
       },
       {},
       {"object 600 200 sprite 14"}},
      {"the medkit moved keeps its comment",
       [](LevelModel& m) { m.Objects[0].X = 560; },
       {"object 544 160 sprite 14                         # a medkit: taken only when hurt"},
       {"object 560 160 sprite 14                         # a medkit: taken only when hurt"}},
      {"the ammunition taken away",
       [](LevelModel& m) {
         m.Objects.erase(m.Objects.begin() + 1);
         m.FractionX.pop_back();
         m.FractionY.pop_back();
       },
       {"object 672 160 sprite 15                         # ammunition"},
       {}},
      {"one wall cell",
       [](LevelModel& m) { m.Grid[1 * kGridSize + 2] = 1; },
       {"#....#.........#...............#"},
       {"#.#..#.........#...............#"}},
      {"the ceiling", [](LevelModel& m) { m.Ceiling = 0x102030; }, {"ceiling 0x282420"}, {"ceiling 0x102030"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh copy for each case, so that the edits do not add up.
    LevelModel edited = hall;
    c.Edit(edited);
    const std::string saved = RewriteLevelText(original, edited);
    const Diff d = LineDiff(original, saved);
    EXPECT_EQ(d.Removed, c.Removed);
    EXPECT_EQ(d.Added, c.Added);
    LevelModel back;
    ASSERT_TRUE(ParseLevelText(saved, back, error)) << error.Message;
    // The difference shows that the layout survived. This shows that the saved text still means
    // the edited level, down to its bytes.
    EXPECT_EQ(Serialise(back), Serialise(edited));
  }
}

// The first half adds an object to a text without an [objects] section, the second forces the
// fallback to a full dump.
TEST(LevelRewriteTest, WhatTheTextLacksIsAddedAsASectionAndAnEmptyOneStays) {
  const std::string original = "# a small room\n[level]\nstart 2 2 0\n\n[grid]\n" + std::string(32, '#') + "\n" + [] {
    std::string rows;
    for (int32_t y = 1; y < 31; ++y) rows += "#" + std::string(30, '.') + "#\n";
    return rows;
  }() + std::string(32, '#') + "\n";
  LevelModel m;
  TextError error;
  ASSERT_TRUE(ParseLevelText(original, m, error)) << error.Message;
  m.Objects.push_back(LevelObject{100, 100, 11, 0, 0, 0});
  m.FractionX.push_back(0);
  m.FractionY.push_back(0);
  const std::string saved = RewriteLevelText(original, m);
  // rfind from position 0 gives 0 only when saved begins with the whole original text.
  EXPECT_EQ(saved.rfind(original, 0), 0u) << "the text as it was, then the new section";
  EXPECT_EQ(saved.substr(original.size()), "\n[objects]\nobject 100 100 sprite 11\n");
  // A legend that gives the dump's character for a kind to another one: the rewrite falls back to the dump,
  // which builds the level all the same.
  const std::string legend = original + "\n[legend]\nC 2\n";
  ASSERT_TRUE(ParseLevelText(legend, m, error)) << error.Message;
  // Cell 40 is row 1, column 8, an open cell inside the walls.
  m.Grid[40] = 13;
  m.Version = 1;
  const std::string rewritten = RewriteLevelText(legend, m);
  EXPECT_EQ(rewritten, DumpLevelText(m));
  LevelModel back;
  ASSERT_TRUE(ParseLevelText(rewritten, back, error)) << error.Message;
  EXPECT_EQ(back.Grid[40], 13);
}

}  // namespace
}  // namespace tavik::leveltext
