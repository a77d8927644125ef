// The warnings the editor lists beside the refusals: the same ones tavik-check prints, from the one library.
#include <algorithm>
#include <filesystem>
#include <memory>

#include "edit/model/edit_model.h"
#include "level_warnings/level_warnings.h"

namespace tavik::edit {

namespace {

// Where exits' destinations are read, made once, on first use.
LevelStaging& Destinations() {
  static std::unique_ptr<LevelStaging> staging = std::make_unique<LevelStaging>();
  return *staging;
}

}  // namespace

std::string GameFolderOf(const std::string& levelPath) {
  std::error_code error;
  if (levelPath.empty()) return std::filesystem::current_path(error).string();
  return std::filesystem::absolute(levelPath, error).parent_path().parent_path().string();
}

std::vector<Problem> Warnings(const LevelModel& m, const std::string& gameFolder) {
  warnings::LevelRecords level;
  level.Grid = m.Grid;
  level.Objects = m.Objects.data();
  level.ObjectCount = static_cast<int32_t>(std::min<size_t>(m.Objects.size(), kMaxObjects));
  level.Exits = m.Exits.data();
  level.ExitCount = static_cast<int32_t>(std::min<size_t>(m.Exits.size(), kMaxExits));
  std::vector<Problem> out;
  for (const warnings::LevelWarning& w : warnings::FindLevelWarnings(level, gameFolder, Destinations())) {
    Problem p;
    p.Text = w.Text;
    p.CellX = w.CellX;
    p.CellY = w.CellY;
    p.Record = w.Record;
    p.Index = w.Index;
    p.Warning = true;
    out.push_back(p);
  }
  return out;
}

}  // namespace tavik::edit
