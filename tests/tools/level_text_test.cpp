// The text form of levels: dump then build gives back every valid file byte for byte; bad texts are located.
#include "level_text/level_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "level_file_builder.h"
#include "world/level_file.h"
#include "world_fixture.h"

namespace tavik::test {
namespace {

using leveltext::LevelModel;
using leveltext::TextError;

// The text form of a level file, built back into bytes: what `dump` then `build` does, minus the files.
std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& bytes, std::string* text = nullptr) {
  // Bytes become a model, then text, then a second model, which is serialised. Since the second
  // model comes from the text alone, whatever the dump leaves out shows up as a difference in the
  // bytes.
  LevelModel decoded;
  // EXPECT and not ASSERT, because an ASSERT returns without a value and this function has to
  // return the bytes.
  EXPECT_TRUE(leveltext::DecodeLevelFile(bytes, decoded));
  std::string dumped = leveltext::DumpLevelText(decoded);
  // Handed out before the parse, so the caller can print the text even when it does not parse.
  if (text != nullptr) *text = dumped;
  LevelModel parsed;
  TextError error;
  EXPECT_TRUE(leveltext::ParseLevelText(dumped, parsed, error))
      << "line " << error.Line << ", column " << error.Column << ": " << error.Message << "\n"
      << dumped;
  return leveltext::Serialise(parsed);
}

struct RoundTripCase {
  const char* Name;
  void (*Make)(LevelFileBuilder&);
};

// Builds a level that fills what the given version can hold: exits from version 2, texts and scene
// events from 4, lighting from 5. Many values are odd on purpose, because a dump that tidied them
// up would change the bytes.
LevelFileBuilder Full(uint16_t version) {
  LevelFileBuilder b(version);
  b.SetCell(10, 5, 5);
  b.SetCell(11, 5, 6);
  b.SetCell(12, 8, 8);
  if (version >= 2) b.SetCell(20, 20, 10);  // a portal needs its exit
  // Puts the cell kinds 2 to 15 side by side in row 30. Kinds 5, 6, 8 and 10 become plain 1 here;
  // they are placed by the calls above instead, where the door links and the exit refer to their
  // cells.
  for (int32_t k = 2; k <= 15; ++k)
    b.SetCell(k, 30, static_cast<uint8_t>(k == 5 || k == 6 || k == 8 || k == 10 ? 1 : k));
  b.AddObject(160, 96, 14);
  // The bytes from the lowest up are 01 for the kind, 3C for health 60, 03 for speed and 06 for
  // sight. The scale 0x18000 is 1.5 in 16.16.
  b.AddObject(300, 300, 13, 0x06033C01).Scale = 0x18000;  // enemy, health 60, speed 3, sight 6
  b.AddObject(200, 200, 12, 0x0500A905 | (10u << 16));    // key door link to (10, 5)
  // The link's cell is in the two top bytes, x in bits 16 to 23 and y in bits 24 to 31. This one
  // points at (11, 5), the cell of kind 6 set above.
  b.AddObject(220, 200, 12, 0x0000A805 | (11u << 16) | (5u << 24));
  b.AddObject(100, 100, 7, 0x12345607).SortKey = 0xDEADBEEF;  // a kind beyond barrel, every byte set
  b.AddObject(110, 100, 9, 0x00000100).Scale = 0x10001;  // kind 0 with a health byte; a scale with no short decimal
  if (version >= 2) {
    // This exit stands on the portal cell (20, 20) set above.
    LevelExit& e = b.AddExit(20, 20, "level2.dat", 3, 3, 128, 1);
    e.Reserved = 0x7F;
    e.Destination[15] = 'x';  // bytes after the name's NUL are kept
    b.AddExit(1, 1, "a.DAT");
    // An exit has to stand on an open cell, so the second exit's cell is opened.
    b.SetCell(1, 1, 0);
  }
  if (version >= 4) {
    b.Flags = 1;
    b.AddText("\xCF\xF0\xE8\xE2\xE5\xF2\n\x98 \"quoted\" \\");  // Cyrillic, a line break, 0x98 which has no character
    // The name takes 8 bytes and its NUL the ninth, so byte 40 lies well behind the end of the
    // string and must still survive.
    b.AddText("wind.wav").Bytes[40] = 0x01;
    // Event times may repeat but must not go backwards, so these calls stay in rising order. Text
    // 0 is the subtitle and text 1 the sound name added above.
    b.AddEvent(0, SceneEventType::MoveCamera, 160, 160, 60);
    b.AddEvent(0, SceneEventType::ShowSubtitle, 0, 120);
    b.AddEvent(10, SceneEventType::PlaySound, 1, 0, 0, 1);
    b.AddEvent(11, SceneEventType::PlaySound, 0xFFFFFFFF);
    b.AddEvent(12, SceneEventType::Wait, 5, 7);  // an unused argument that is not 0
    b.AddEvent(60, SceneEventType::TurnCamera, 128, 30);
    b.AddEvent(90, SceneEventType::HideSubtitle);
    b.AddEvent(100, SceneEventType::Fade, 16, 20);
    b.AddEvent(130, SceneEventType::End, 0, 0, 9);
  }
  if (version >= 5) {
    // Eight 32-bit values copied over the lighting block as raw bytes, so their order here is
    // their order in the file.
    uint32_t lighting[8] = {2, 30, 0, 500, 200, 30, 1, 0};
    std::memcpy(b.Lighting, lighting, sizeof(lighting));
    LightSource& l = b.AddLight(300, 300);
    l.Type = 4;
    l.Flags = 7;
    l.Colour = 0xFF8000;
    // A negative value, to show that the sign survives the text.
    l.Decay = -3;
    l.Reserved = 12;
    b.AddLight(600, 100).Flags = 0;
    // Gives every seventh cell its own colour: cell 7 gets 0x070E15. From cell 259 on the product
    // no longer fits 24 bits, and the mask keeps the top byte 0.
    for (int32_t i = 0; i < kCellCount; i += 7) b.Lightmap[i] = static_cast<uint32_t>(i) * 0x010203 & 0xFFFFFF;
  }
  return b;
}

// Each case is first read by the engine's own loader, so the round trip is tried on files the
// engine accepts.
TEST(LevelTextTest, DumpThenBuildGivesBackEveryValidFileByteForByte) {
  struct Case {
    const char* Name;
    LevelFileBuilder Builder;
  };
  std::vector<Case> cases;
  // Each version is tried both as the builder makes it and with Full's contents.
  for (uint16_t v = 1; v <= 5; ++v) {
    cases.push_back({"plain", LevelFileBuilder(v)});
    cases.push_back({"full", Full(v)});
  }
  // Header fields that a version does not read, and version 1's 16.16 positions with their fractions.
  LevelFileBuilder ignored(1);
  // Version 1 has no exits, events, texts or lights, so these counts describe nothing in the file.
  // The text form has to carry them all the same or the header would change.
  ignored.ExitCountField = 3;
  ignored.EventCountField = 4;
  ignored.TextCountField = 5;
  ignored.Flags = 6;
  ignored.LightCountField = 7;
  ignored.Reserved = 8;
  // In 16.16 the x is 160.5 and the y is 96 plus 0x1234 / 65536. The fractions must come back
  // exactly.
  ignored.AddObject(0x00A08000, 0x00601234, 14);
  cases.push_back({"version 1 with ignored fields", ignored});
  // Version 3 does read its exits, so only fields that later versions brought in are filled with
  // stray values here.
  LevelFileBuilder three = Full(3);
  three.EventCountField = 2;
  three.Flags = 9;
  three.Reserved = 1;
  cases.push_back({"version 3 with ignored fields", three});
  LevelFileBuilder colours(2);
  colours.CeilingColour = 0xFF123456;  // the top byte is dropped by the engine, but kept in the file
  colours.StartAngle = 511;
  colours.StartX = 30;
  colours.StartY = 29;
  cases.push_back({"colours with top bytes", colours});

  auto world = MakeWorld();
  ScopedTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ", version " + std::to_string(c.Builder.Version));
    std::vector<uint8_t> bytes = c.Builder.Bytes();
    // The loader takes a path, so the bytes go through a file in a temporary directory.
    ASSERT_TRUE(c.Builder.WriteTo(dir.Path() + "/case.dat"));
    LoadReport report;
    ASSERT_TRUE(ReadLevelFile(world->Staging, (dir.Path() + "/case.dat").c_str(), -1, -1, 0, &report))
        << LevelRefusalName(report.Reason) << " " << report.Index;
    std::string text;
    // The comparison runs first and fills text, which is then streamed if it failed.
    EXPECT_EQ(RoundTrip(bytes, &text), bytes) << text;
    // The dump has to name its version. Without it the build would choose the smallest that holds
    // the level, and a plain version 5 file would come back as version 1.
    EXPECT_NE(text.find("version " + std::to_string(c.Builder.Version)), std::string::npos);
  }
}

// Each case adds one section to a bare room and checks the version chosen for it, in the model and
// in the built bytes.
TEST(LevelTextTest, AnUnnamedVersionIsTheSmallestThatHoldsTheLevel) {
  const std::string grid = [] {
    std::string rows = "[grid]\n" + std::string(32, '#') + "\n";
    for (int i = 0; i < 30; ++i) rows += "#" + std::string(30, '.') + "#\n";
    return rows + std::string(32, '#') + "\n";
  }();
  // Some cases sit right at a limit. Ambient 40 is the default and stays at version 1, while 41
  // needs version 5. 40 is 0x28, so the lightmap colour 0x282829 is one step off that grey in its
  // last byte.
  struct Case {
    const char* Extra;
    int32_t Version;
  } cases[] = {
      {"", 1},
      {"[objects]\nobject 100 100 sprite 14\n", 1},
      {"[exits]\nexit 3 3 to \"b.dat\" spawn 2 2 0\n", 2},
      {"[level]\nscene-on-start yes\n", 4},
      {"[texts]\ntext 0 \"hi\"\n", 4},
      {"[lighting]\nambient 40\n", 1},  // the default lighting needs no version 5
      {"[lighting]\nambient 41\n", 5},
      {"[lightmap]\ncell 4 4 0x282829\n", 5},
      {"[lights]\nlight 100 100 radius 64 base 100\n", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Extra);
    LevelModel m;
    TextError error;
    ASSERT_TRUE(leveltext::ParseLevelText(grid + c.Extra, m, error)) << error.Message;
    EXPECT_EQ(leveltext::SmallestVersion(m), c.Version);
    std::vector<uint8_t> bytes = leveltext::Serialise(m);
    // The version starts at byte 4 of the file. The values here fit its low byte.
    EXPECT_EQ(bytes[4], c.Version);
  }
}

TEST(LevelTextTest, MalformedTextsNameTheirLineColumnAndWhatWasExpected) {
  std::string rows;
  for (int i = 0; i < 32; ++i) rows += std::string(32, '#') + "\n";
  const std::string grid = "[grid]\n" + rows;  // grid rows are lines 2..33
  // The column is where the offending word starts: in "object 100 sprite 3" the word sprite starts
  // at 12. A row that is too short is reported where the next cell should stand, so 31 cells give
  // column 32. A string without an end is reported at its opening quote, and a version that is too
  // low at the version line, not at the exit that needs more.
  struct Case {
    std::string Text;
    int32_t Line;
    int32_t Column;
    const char* Message;
  } cases[] = {
      {"", 1, 1, "the level has no [grid] section"},
      {"object 1 2 sprite 3\n", 1, 1, "expected a section such as [level] or [grid] first"},
      {"[grids]\n", 1, 1, "unknown section [grids]"},
      {"[grid]\n" + std::string(31, '#') + "\n", 2, 32, "a grid row has exactly 32 cells; this one has 31"},
      {"[grid]\n" + std::string(10, '#') + "x" + std::string(21, '#') + "\n", 2, 11, "'x' is not in the legend"},
      {"[legend]\nx 16\n", 2, 3, "a cell kind (0..15) must be at most 15"},
      {"[grid]\n" + std::string(32, '#') + "\n", 3, 1, "the grid ends after 1 rows; it has 32"},
      {grid + "[objects]\nobject 100 sprite 3\n", 35, 12, "expected the object's y in map units, found 'sprite'"},
      {grid + "[objects]\nobject 100 100 sprite 3 colour 4\n", 35, 25,
       "expected scale, kind, door-link, behaviour, sort-key or fraction, found 'colour'"},
      {grid + "[objects]\nobject 100 100 sprite 3 kind wizard\n", 35, 30,
       "expected a kind (none, enemy, medkit, ammo, key, switch, barrel or 0..255), found 'wizard'"},
      {grid + "[objects]\nobject 100 100 sprite 3 kind enemy health 300\n", 35, 43,
       "a health (1..255) must be at most 255"},
      {grid + "[exits]\nexit 3 3 to level2.dat spawn 1 1 0\n", 35, 13,
       "expected the destination file name in double quotes, found 'level2.dat'"},
      {grid + "[exits]\nexit 3 3 to \"level2.dat spawn 1 1 0\n", 35, 13, "the string has no closing double quote"},
      {grid + "[texts]\ntext 1 \"a\"\n", 35, 6, "texts are numbered in order: expected 0"},
      {grid + "[texts]\ntext 0 \"日本\"\n", 35, 9, "the character U+65E5 has no Windows-1251 byte"},
      {grid + "[texts]\ntext 0 \"a\\q\"\n", 35, 10, "unknown escape"},
      {grid + "[scene]\nat 0 dance\n", 35, 6, "expected an event: end, wait, move"},
      {grid + "[scene]\nat 70000 end\n", 35, 4, "the event's time in ticks must be at most 65535"},
      {grid + "[scene]\nat 0 wait 5 6\n", 35, 13, "expected the end of the line, found '6'"},
      {grid + "[level]\nversion 6\n", 35, 9, "a version (1..5) must be at most 5"},
      {grid + "[level]\nversion 1\n[exits]\nexit 3 3 to \"b.dat\" spawn 2 2 0\n", 35, 1,
       "version 1 cannot hold the level's exits; they need version 2 or later"},
      {grid + "[level]\nignored exits 2\n", 35, 1, "'ignored exits' needs a version below 2 named in [level]"},
      {grid + "[lightmap]\ncell 32 0 0x10\n", 35, 6, "the cell's x (0..31) must be at most 31"},
      {grid + "[grid]\n", 34, 1, "the section [grid] stands twice"},
  };
  for (const Case& c : cases) {
    // The grid fills the front of most texts, so the trace shows the last 60 characters, where the
    // cases differ.
    SCOPED_TRACE(c.Text.substr(c.Text.size() > 60 ? c.Text.size() - 60 : 0));
    LevelModel m;
    TextError error;
    // ASSERT, because a text that parses leaves no error to compare.
    ASSERT_FALSE(leveltext::ParseLevelText(c.Text, m, error));
    EXPECT_EQ(error.Line, c.Line);
    EXPECT_EQ(error.Column, c.Column);
    // Message need only be contained in the real one, so a case can quote the start of a longer
    // list.
    EXPECT_NE(error.Message.find(c.Message), std::string::npos) << error.Message;
  }
}

// The same 32 rows are parsed with the legend before the grid, after it, and after an empty
// [objects] section.
TEST(LevelTextTest, ALegendRenamesCellsAndTheDefaultsStay) {
  std::string rows;
  for (int i = 0; i < 32; ++i) rows += "#~" + std::string(29, '.') + "D\n";
  // Sections come in any order: a legend after the grid renames its cells all the same.
  for (const std::string& text : {"[legend]\n~ 8\n# 3\n[grid]\n" + rows, "[grid]\n" + rows + "[legend]\n~ 8\n# 3\n",
                                  "[grid]\n" + rows + "[objects]\n[legend]\n~ 8\n# 3\n"}) {
    SCOPED_TRACE(text.substr(0, 20));
    LevelModel m;
    TextError error;
    ASSERT_TRUE(leveltext::ParseLevelText(text, m, error)) << error.Message;
    // The legend overrides the default meaning of '#' and adds '~'. The '.' and the D it does not
    // name keep their defaults, 0 and 5.
    EXPECT_EQ(m.Grid[0], 3);
    EXPECT_EQ(m.Grid[1], 8);
    EXPECT_EQ(m.Grid[2], 0);
    EXPECT_EQ(m.Grid[31], 5);
  }
}

// What a field cannot hold is refused, never rounded or wrapped into something else: a scale past 16 or too small
// for its 1/65536 steps, counts past the engine's capacities (16-bit fields that would wrap), and a word echoed
// in a message is cut to a readable length.
TEST(LevelTextTest, WhatAFieldCannotHoldIsRefusedWithTheValueAsWritten) {
  std::string rows;
  for (int i = 0; i < 32; ++i) rows += std::string(32, '#') + "\n";
  const std::string grid = "[grid]\n" + rows;  // grid rows are lines 2..33, the next section's header line 34
  // Builds texts with far more records than a level may have, by writing one line many times.
  auto repeated = [](const std::string& line, int32_t times) {
    std::string text;
    for (int32_t i = 0; i < times; ++i) text += line;
    return text;
  };
  struct Case {
    std::string Text;
    int32_t Line;
    int32_t Column;
    std::string Message;
  } cases[] = {
      {grid + "[objects]\nobject 100 100 sprite 3 scale 16.0000000001\n", 35, 31,
       "a scale is at most 16 (0x100000 in 16.16)"},
      {grid + "[objects]\nobject 100 100 sprite 3 scale 17.5\n", 35, 31, "a scale is at most 16"},
      {grid + "[objects]\nobject 100 100 sprite 3 scale 0.0000001\n", 35, 31,
       "a scale of 0.0000001 is below 1/65536, the smallest the field holds (0 means the natural size)"},
      {grid + "[objects]\n" + repeated("object 100 100 sprite 3\n", 1000000), 35 + 32, 1,
       "the level has 1000000 objects; at most 32 are allowed, and this is number 33"},
      {grid + "[exits]\n" + repeated("exit 3 3 to \"b.dat\" spawn 2 2 0\n", 65553), 35 + 16, 1,
       "the level has 65553 exits; at most 16 are allowed"},
      {grid + "[scene]\n" + repeated("at 0 end\n", 70000), 35 + 128, 1,
       "the level has 70000 scene events; at most 128 are allowed"},
      {grid + "[texts]\n" +
           [] {
             // Texts must be numbered in order, so one repeated line would fail on its number
             // before the count was looked at.
             std::string texts;
             for (int32_t i = 0; i < 40; ++i) texts += "text " + std::to_string(i) + " \"t\"\n";
             return texts;
           }(),
       35 + 32, 1, "the level has 40 texts; at most 32 are allowed"},
      {grid + "[lights]\n" + repeated("light 100 100 radius 64 base 100\n", 14), 35 + 13, 1,
       "the level has 14 lights; at most 13 are allowed"},
      {grid + "[objects]\nobject " + std::string(10000000, 'z') + "\n", 35, 8,
       "expected the object's x in map units, found '" + std::string(40, 'z') + "...'"},
      {"[" + std::string(100000, 'q') + "]\n", 1, 1, "unknown section [" + std::string(39, 'q') + "...; sections are"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text.substr(c.Text.size() > 60 ? c.Text.size() - 60 : 0));
    LevelModel m;
    TextError error;
    ASSERT_FALSE(leveltext::ParseLevelText(c.Text, m, error));
    EXPECT_EQ(error.Line, c.Line);
    EXPECT_EQ(error.Column, c.Column);
    // The message must begin with the expected words. A failure prints at most 200 characters, as
    // a broken cut could otherwise echo millions.
    EXPECT_EQ(error.Message.rfind(c.Message, 0), 0u) << error.Message.substr(0, 200);
    // Holds even for the word of ten million letters, which is cut to 40 characters. For the
    // section name the opening bracket is one of the 40.
    EXPECT_LT(error.Message.size(), 200u);
  }
}

// The engine's refusal of a built level points at the line of the record that broke its rule.
TEST(LevelTextTest, RefusalsPointAtTheLineOfTheRecord) {
  // An open room inside walls, so that each case breaks just the rule it is about.
  std::string grid = "[grid]\n" + std::string(32, '#') + "\n";
  for (int i = 0; i < 30; ++i) grid += "#" + std::string(30, '.') + "#\n";
  grid += std::string(32, '#') + "\n";  // lines 2..33
  struct Case {
    std::string Text;
    LevelRefusal Reason;
    int32_t Line;
  } cases[] = {
      {"[level]\nstart 0 0 0\n" + grid, LevelRefusal::StartNotOpen, 2},
      {grid + "[objects]\nobject 1 1 sprite 1\nobject 3000 1 sprite 1\n", LevelRefusal::ObjectOutside, 36},
      {grid + "[objects]\nobject 100 100 sprite 3 door-link 4 4\n", LevelRefusal::DoorLinkNotDoor, 35},
      {grid + "[exits]\nexit 0 0 to \"b.dat\" spawn 2 2 0\n", LevelRefusal::ExitNotOpen, 35},
      {grid + "[texts]\ntext 0 \"a\"\n[scene]\nat 5 wait 1\nat 4 end\n", LevelRefusal::EventTimeBackwards, 38},
      {grid + "[lights]\nlight 100 100 radius 0 base 10\n", LevelRefusal::LightRadiusOutOfRange, 35},
      {grid + "[lighting]\nmode 3\n", LevelRefusal::LightModeOutOfRange, 34},
  };
  auto world = MakeWorld();
  ScopedTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text.substr(c.Text.size() > 50 ? c.Text.size() - 50 : 0));
    LevelModel m;
    TextError error;
    // These texts are well formed. What is wrong with them is found by the engine's loader, after
    // the build.
    ASSERT_TRUE(leveltext::ParseLevelText(c.Text, m, error)) << error.Message;
    ASSERT_TRUE(WriteBytes(dir.Path() + "/refused.dat", leveltext::Serialise(m)));
    LoadReport report;
    ASSERT_FALSE(ReadLevelFile(world->Staging, (dir.Path() + "/refused.dat").c_str(), -1, -1, 0, &report));
    EXPECT_EQ(report.Reason, c.Reason) << LevelRefusalName(report.Reason);
    // The loader sees bytes and knows no lines. They come from the parsed model, so m must be the
    // one that was serialised.
    EXPECT_EQ(leveltext::LineOfRefusal(m, report), c.Line);
  }
}

// Checks a known phrase, then takes each byte from 0x20 up to UTF-8 and back, and ends with a
// broken sequence.
TEST(LevelTextTest, Windows1251ConversionsMatchTheCodePage) {
  std::string out;
  size_t bad = 0;
  uint32_t codePoint = 0;
  ASSERT_TRUE(leveltext::ToWindows1251("ДВЕРЬ ОТКРЫТА №ё€", out, bad, codePoint));
  EXPECT_EQ(out, "\xC4\xC2\xC5\xD0\xDC \xCE\xD2\xCA\xD0\xDB\xD2\xC0 \xB9\xB8\x88");
  for (int b = 0x20; b < 0x100; ++b) {
    std::string utf8 = leveltext::FromWindows1251Byte(static_cast<uint8_t>(b));
    if (utf8.empty()) {
      EXPECT_EQ(b, 0x98);  // the one byte of the code page with no character
      continue;
    }
    // The same out is used throughout, so a conversion must replace its contents and not append to
    // them.
    ASSERT_TRUE(leveltext::ToWindows1251(utf8, out, bad, codePoint));
    EXPECT_EQ(out, std::string(1, static_cast<char>(b)));
  }
  // 0xC3 opens a two-byte UTF-8 sequence that the string does not finish. bad is the offset of
  // that byte, 2, after the two letters.
  EXPECT_FALSE(leveltext::ToWindows1251("ab\xC3", out, bad, codePoint));
  EXPECT_EQ(bad, 2u);
}

}  // namespace
}  // namespace tavik::test

namespace tavik::test {
namespace {

// The example in docs/level-format.md is a whole level that builds and that the engine accepts.
TEST(LevelTextTest, TheDocumentedExampleBuildsAndLoads) {
  std::ifstream in(std::string(TAVIK_SOURCE_DIR) + "/docs/level-format.md");
  std::stringstream content;
  content << in.rdbuf();
  const std::string doc = content.str();
  // If the document could not be read, doc is empty and the check below ends the test.
  size_t section = doc.find("## A complete example");
  ASSERT_NE(section, std::string::npos);
  // Looks for a fence with nothing after the backticks. An example opened with a language name
  // would be missed and its closing fence taken for the start.
  size_t start = doc.find("```\n", section);
  ASSERT_NE(start, std::string::npos);
  start += 4;
  size_t end = doc.find("```", start);
  ASSERT_NE(end, std::string::npos);
  LevelModel m;
  TextError error;
  ASSERT_TRUE(leveltext::ParseLevelText(doc.substr(start, end - start), m, error))
      << error.Line << ":" << error.Column << ": " << error.Message;
  auto world = MakeWorld();
  ScopedTempDir dir;
  ASSERT_TRUE(WriteBytes(dir.Path() + "/example.dat", leveltext::Serialise(m)));
  LoadReport report;
  EXPECT_TRUE(ReadLevelFile(world->Staging, (dir.Path() + "/example.dat").c_str(), -1, -1, 0, &report))
      << LevelRefusalName(report.Reason) << " " << report.Index;
  // The example has to stay a version 5 level; an edit to the document that changes this fails
  // here.
  EXPECT_EQ(report.Version, 5);
}

}  // namespace
}  // namespace tavik::test
