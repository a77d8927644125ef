// The text form of level files: a grid people can read and diff, and named sections for every record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/world_state.h"

namespace tavik::leveltext {

// Where a text file went wrong: 1-based line and column, and what was expected there.
struct TextError {
  int32_t Line = 0;
  int32_t Column = 0;
  std::string Message;
};

// Everything a level file holds, field for field, so that a file can be written back byte for byte.
struct LevelModel {
  int32_t Version = 0;  // 0: not named; the smallest version that holds the level is taken
  uint32_t StartX = 2;
  uint32_t StartY = 2;
  uint32_t StartAngle = 0;
  uint32_t Ceiling = 0x383838;
  uint32_t Floor = 0x222222;
  uint32_t Flags = 0;
  // Header fields that the file's version does not read; kept only so that a dump builds back identically.
  uint32_t IgnoredExitCount = 0;
  uint32_t IgnoredEventCount = 0;
  uint32_t IgnoredTextCount = 0;
  uint32_t IgnoredFlags = 0;
  uint32_t IgnoredLightCount = 0;
  uint32_t IgnoredReserved = 0;
  uint8_t Grid[kCellCount] = {};
  std::vector<LevelObject> Objects;  // positions in whole map units
  std::vector<uint32_t> FractionX;   // version 1 only: the low 16 bits of the stored 16.16 positions
  std::vector<uint32_t> FractionY;
  std::vector<LevelExit> Exits;
  std::vector<SceneEvent> Events;
  std::vector<SceneText> Texts;
  uint32_t Lighting[6] = {0, 40, 1, 384, 240, 45};
  std::vector<LightSource> Lights;
  uint32_t Lightmap[kCellCount];
  // Source lines of each record, so that the engine's refusal can be pointed at the line that caused it.
  int32_t StartLine = 0;
  int32_t FlagsLine = 0;
  int32_t GridLine = 0;
  int32_t LightingLine = 0;
  int32_t LightmapLine = 0;
  std::vector<int32_t> ObjectLines, ExitLines, EventLines, TextLines, LightLines;

  LevelModel();
};

// The smallest version that can hold what the model uses.
int32_t SmallestVersion(const LevelModel& model);
// The level file of the model's version (or the smallest one when none is named).
std::vector<uint8_t> Serialise(const LevelModel& model);
// Reads the text form; false with the place and reason of the first error.
bool ParseLevelText(const std::string& text, LevelModel& model, TextError& error);
// Decodes a level file field by field; the bytes must be a file the engine accepts.
bool DecodeLevelFile(const std::vector<uint8_t>& bytes, LevelModel& model);
// The text form of a decoded level file, naming its version.
std::string DumpLevelText(const LevelModel& model);
// The text form of model written over original, the text it was read from: every line that still says what the
// model holds stays as it was (the description, comments, blank lines, layout, the legend's characters); a changed
// record or setting takes the dump's form in its line's place, keeping the line's comment; new records follow the
// last of their kind; removed ones go. The text always builds model exactly: where it could not, the dump.
std::string RewriteLevelText(const std::string& original, const LevelModel& model);

// UTF-8 to Windows-1251 and back, for texts. ToWindows1251 fails on characters the code page cannot hold and
// says at which character (0-based) in badIndex; badCodePoint is kNotUtf8 where the bytes are no UTF-8 at all
// (a stray continuation byte, a cut or overlong sequence, a surrogate).
inline constexpr uint32_t kNotUtf8 = 0xFFFFFFFF;
bool ToWindows1251(const std::string& utf8, std::string& out, size_t& badIndex, uint32_t& badCodePoint);
std::string FromWindows1251Byte(uint8_t byte);  // the UTF-8 of one byte, empty for bytes with no character

}  // namespace tavik::leveltext

namespace tavik {
struct LoadReport;
}

namespace tavik::leveltext {

// The source line the engine's refusal points at (the record, the start line, the grid row), or 0 for none.
int32_t LineOfRefusal(const LevelModel& model, const LoadReport& report);

}  // namespace tavik::leveltext
