// The warnings: objects inside walls, key locks without keys enough, exits the game could not follow.
#include "level_warnings/level_warnings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/file_format.h"
#include "sim/transition.h"
#include "world/level_file.h"

namespace tavik::warnings {

namespace {

constexpr uint32_t kKeyKind = 4;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  return text;
}

// A sprite is drawn only where the player can see: a cell that is not open hides what stands in it. Sprite 0 is
// never drawn nor touched (a pure lock, a marker), so it may stand anywhere.
void ObjectsInWalls(const LevelRecords& level, std::vector<LevelWarning>& out) {
  for (int32_t i = 0; i < level.ObjectCount; ++i) {
    const LevelObject& o = level.Objects[i];
    if ((o.Sprite & 15) == 0) continue;
    if (o.X < 0 || o.Y < 0 || o.X >= 2048 || o.Y >= 2048) continue;
    const int32_t x = o.X >> kCellShift, y = o.Y >> kCellShift;
    const uint8_t kind = level.Grid[y * kGridSize + x];
    if (IsOpenKind(kind)) continue;
    out.push_back({WarningKind::ObjectInWall, 'o', i, x, y,
                   Format("object %d stands inside cell (%d, %d) of kind %u, %s, where the player can never see or "
                          "reach it",
                          i, x, y, kind, CellKindWords(kind))});
  }
}

// Each key lock spends a key the player picked up; the level's own keys open as many locks as there are keys.
void KeyDoorsWithoutKeys(const LevelRecords& level, std::vector<LevelWarning>& out) {
  int32_t keys = 0;
  for (int32_t i = 0; i < level.ObjectCount; ++i) {
    const uint32_t b = level.Objects[i].Behaviour;
    if (b != 0 && !IsDoorLink(b) && (b & 0xFF) == kKeyKind) ++keys;
  }
  int32_t locks = 0;
  for (int32_t i = 0; i < level.ObjectCount; ++i) {
    const uint32_t b = level.Objects[i].Behaviour;
    if (!IsDoorLink(b) || (b & kDoorLinkKeyBit) == 0) continue;
    if (++locks <= keys) continue;
    const int32_t x = DoorLinkX(b), y = DoorLinkY(b);
    out.push_back({WarningKind::KeyDoorWithoutKey, 'o', i, x, y,
                   Format("object %d locks the door at (%d, %d) with a key, and the level holds %d %s for %d key "
                          "%s; only a player who brings a key from another level opens it",
                          i, x, y, keys, keys == 1 ? "key" : "keys", locks, locks == 1 ? "lock" : "locks")});
  }
}

// Each exit is followed exactly as the game follows it: the same name resolution, the same loader, the exit's own
// arrival cell.
void UnloadableExits(const LevelRecords& level, const std::string& gameFolder, LevelStaging& scratch,
                     std::vector<LevelWarning>& out) {
  for (int32_t i = 0; i < level.ExitCount; ++i) {
    const LevelExit& exit = level.Exits[i];
    char destination[sizeof(exit.Destination) + 1] = {};
    std::memcpy(destination, exit.Destination, sizeof(exit.Destination));
    char resolved[kPathCapacity];
    LoadReport report;
    bool loads = false;
    std::string shown;
    if (gameFolder.empty()) {
      loads = ReadExitDestination(scratch, destination, exit.SpawnX, exit.SpawnY, exit.SpawnAngle, resolved, &report);
      shown = resolved;
    } else if (!ResolveLevelPath(destination, resolved)) {
      report = LoadReport{};
      report.Reason = LevelRefusal::PathTooLong;
      shown = destination;
    } else {
      // The same name under the game's folder; an absolute name stays as it is.
      shown = resolved[0] == '\\' || resolved[0] == '/' ? resolved : gameFolder + "/" + resolved;
      loads = ReadLevelFile(scratch, shown.c_str(), exit.SpawnX, exit.SpawnY, exit.SpawnAngle, &report);
    }
    if (loads) continue;
    char words[256];
    DescribeLoadReport(report, words, sizeof(words));
    for (char& c : shown) {
      if (c == '\\') c = '/';
    }
    out.push_back({WarningKind::ExitUnloadable, 'e', i, exit.CellX, exit.CellY,
                   Format("exit %d leads to \"%s\", which the game cannot load from %s: %s", i, destination,
                          shown.c_str(), words)});
  }
}

}  // namespace

std::vector<LevelWarning> FindLevelWarnings(const LevelRecords& level, const std::string& gameFolder,
                                            LevelStaging& scratch) {
  std::vector<LevelWarning> out;
  ObjectsInWalls(level, out);
  KeyDoorsWithoutKeys(level, out);
  UnloadableExits(level, gameFolder, scratch, out);
  return out;
}

}  // namespace tavik::warnings
