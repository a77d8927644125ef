// Problems a player would hit in a level the engine accepts: the warnings tavik-check prints and the editor lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/world_state.h"

namespace tavik::warnings {

// The records the warnings read, wherever they are held (the loader's staging, the editor's model).
struct LevelRecords {
  const uint8_t* Grid = nullptr;  // kCellCount cells
  const LevelObject* Objects = nullptr;
  int32_t ObjectCount = 0;
  const LevelExit* Exits = nullptr;
  int32_t ExitCount = 0;
};

enum class WarningKind : int32_t { ObjectInWall, KeyDoorWithoutKey, ExitUnloadable };

struct LevelWarning {
  WarningKind Kind = WarningKind::ObjectInWall;
  char Record = 'o';  // 'o' object, 'e' exit
  int32_t Index = 0;  // the record's number in the level
  int32_t CellX = 0, CellY = 0;
  std::string Text;  // one line, without the file's name: "object 3 stands inside a wall: ..."
};

// Every warning, objects first, then exits. Each exit's destination is read as the game reads it: the bare name
// under assets/ of the folder the game runs in (gameFolder; empty for the working folder), with the exit's arrival
// cell, into scratch's staging (nothing is installed).
std::vector<LevelWarning> FindLevelWarnings(const LevelRecords& level, const std::string& gameFolder,
                                            LevelStaging& scratch);

}  // namespace tavik::warnings
