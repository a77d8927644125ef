// Builds level files of every version in code, valid by default, so that each test states only what differs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/world_state.h"

namespace tavik::test {

struct LevelFileBuilder {
  explicit LevelFileBuilder(uint16_t version = 5);

  // Header fields as written. A count field left at -1 is the number of records below.
  char Magic[4] = {'T', 'A', 'V', 'K'};
  uint16_t Version = 5;
  uint16_t Width = 32;
  uint16_t Height = 32;
  uint16_t StartX = 2;
  uint16_t StartY = 2;
  uint16_t StartAngle = 0;
  int32_t ObjectCountField = -1;
  uint32_t CeilingColour = 0x383838;
  uint32_t FloorColour = 0x222222;
  int32_t ExitCountField = -1;
  int32_t EventCountField = -1;
  int32_t TextCountField = -1;
  uint16_t Flags = 0;
  int32_t LightCountField = -1;
  uint16_t Reserved = 0;

  // A walled room: kind 1 on the border, 0 inside.
  uint8_t Grid[kCellCount];
  // Records, written as they are (version 1 object positions are the file's 16.16 values).
  std::vector<LevelObject> Objects;
  std::vector<LevelExit> Exits;
  std::vector<SceneEvent> Events;
  std::vector<SceneText> Texts;
  uint32_t Lighting[8] = {0, 40, 1, 384, 240, 45, 1, 0};
  std::vector<LightSource> Lights;
  uint32_t Lightmap[kCellCount];
  // Bytes added at the end (positive) or cut from it (negative).
  int32_t SizeAdjust = 0;

  void SetCell(int32_t x, int32_t y, uint8_t kind) { Grid[y * kGridSize + x] = kind; }
  LevelExit& AddExit(uint8_t cellX, uint8_t cellY, const char* destination, uint16_t spawnX = 2, uint16_t spawnY = 2,
                     uint16_t spawnAngle = 0, uint8_t fade = 0);
  LevelObject& AddObject(int32_t x, int32_t y, uint32_t sprite = 14, uint32_t behaviour = 0);
  SceneEvent& AddEvent(uint16_t time, SceneEventType type, uint32_t arg0 = 0, uint32_t arg1 = 0, uint32_t arg2 = 0,
                       uint8_t flags = 0);
  SceneText& AddText(const char* text);
  LightSource& AddLight(int32_t x, int32_t y);

  // The file: sections by version, little-endian field by field.
  std::vector<uint8_t> Bytes() const;
  bool WriteTo(const std::string& path) const;
};

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::string ReadText(const std::string& path);
// Writes text as the whole file at path.
void WriteText(const std::string& path, const std::string& text);

// A fresh temporary folder that is the working directory while the object lives.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace tavik::test
