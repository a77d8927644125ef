// The soak's levels, made with the test builder and kept in memory for the whole run.
#include "soak_levels.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "level_file_builder.h"
#include "test_platform.h"

namespace tavik::soak {

namespace {

using test::LevelFileBuilder;

constexpr int32_t Centre(int32_t cell) { return cell * 64 + 32; }
constexpr uint32_t kKeyBehaviour = 4;
// Packs the target cell above a fixed low half: x in bits 16 to 23, y in bits 24 to 31, so both
// must stay below 256. SwitchFor(8, 12) gives 0x0C08A805.
constexpr uint32_t SwitchFor(uint32_t x, uint32_t y) { return 0xA805u | (x << 16) | (y << 24); }

// ServeMemoryFile is handed pointers into these buffers; at file scope they outlive every load of
// the run.
std::vector<uint8_t> gFiles[test::kMemoryFileSlots];

// A: two halves split by a wall with a closed door (worked by a switch), an open door and a glass pane.
LevelFileBuilder LevelA() {
  LevelFileBuilder b(5);
  // Has to come before the door and glass cells of row 12, which overwrite parts of this wall.
  for (int32_t x = 1; x < 31; ++x) b.SetCell(x, 12, 3);
  b.SetCell(8, 12, 5);
  b.SetCell(20, 12, 6);
  b.SetCell(14, 12, 8);
  b.SetCell(25, 5, 5);
  b.SetCell(6, 20, 7);
  b.SetCell(2, 28, 10);
  b.AddObject(Centre(5), Centre(5), 14);
  b.AddObject(Centre(10), Centre(5), 15);
  b.AddObject(Centre(28), Centre(8), 12, kKeyBehaviour);
  // Aims at cell (8, 12), the closed door set above; move one and the other must follow.
  b.AddObject(Centre(4), Centre(10), 10, SwitchFor(8, 12));
  b.AddObject(Centre(25), Centre(20), 13);
  b.AddObject(Centre(10), Centre(26), 13);
  b.AddObject(Centre(15), Centre(18), 11);
  b.AddObject(Centre(18), Centre(24), 14);
  b.AddExit(28, 28, "b.dat", 2, 2, 0, 1);
  b.AddExit(2, 28, "c.dat", 3, 3, 128, 0);
  // ServeSoakLevels serves no file of this name, so taking this exit exercises the failed load.
  b.AddExit(28, 2, "missing.dat", 2, 2, 0, 1);
  b.AddText("Soak level A");
  b.AddText("soak.wav");
  // The events refer to the texts by position, 0 for the subtitle and 1 for the sound, so the
  // order of the AddText calls matters.
  b.AddEvent(0, SceneEventType::ShowSubtitle, 0, 90);
  b.AddEvent(0, SceneEventType::PlaySound, 1);
  // From here each step ends as the next begins: 10 + 40 = 50, 50 + 20 = 70, 70 + 10 = 80, 80 + 10
  // = 90.
  b.AddEvent(10, SceneEventType::MoveCamera, Centre(6), Centre(6), 40);
  b.AddEvent(50, SceneEventType::TurnCamera, 128, 20);
  b.AddEvent(70, SceneEventType::Fade, 8, 10);
  b.AddEvent(80, SceneEventType::Fade, 0, 10);
  b.AddEvent(90, SceneEventType::End);
  b.Flags = 1;
  b.AddLight(Centre(5), Centre(5));
  b.AddLight(Centre(25), Centre(25)).Type = 4;
  b.Lighting[0] = 2;
  return b;
}

// B: a crowd of enemies near the arrival cell, so that the player dies now and then; its scene leaves the level.
LevelFileBuilder LevelB() {
  LevelFileBuilder b(4);
  for (int32_t y = 5; y < 27; ++y) b.SetCell(16, y, 2);
  b.SetCell(16, 10, 6);
  b.SetCell(16, 20, 5);
  // Every second column from 6 on, with the rows cycling through 6, 7 and 8: i = 4 lands in cell
  // (14, 7).
  for (int32_t i = 0; i < 6; ++i) b.AddObject(Centre(6 + 2 * i), Centre(6 + (i % 3)), 13);
  b.AddObject(Centre(3), Centre(8), 11);
  b.AddObject(Centre(4), Centre(8), 11);
  b.AddObject(Centre(20), Centre(20), 15);
  b.AddObject(Centre(22), Centre(4), 14);
  b.AddExit(29, 29, "map.dat", 3, 3, 0, 1);
  b.AddExit(2, 29, "c.dat", 5, 5, 256, 0);
  b.AddText("Leaving B");
  b.AddEvent(0, SceneEventType::ShowSubtitle, 0, 30);
  // Fires at 30, when the subtitle's 30 are over, and picks the exit by number, so the order of
  // the AddExit calls matters.
  b.AddEvent(30, SceneEventType::ExitLevel, 1);
  b.AddEvent(31, SceneEventType::End);
  return b;
}

// C: an open room with two ways out.
LevelFileBuilder LevelC() {
  // Has neither texts nor events. Its exits lead back to the other two levels, so play can go
  // round without end.
  LevelFileBuilder b(2);
  b.SetCell(10, 10, 4);
  b.SetCell(20, 20, 9);
  b.AddObject(Centre(8), Centre(20), 15);
  b.AddObject(Centre(24), Centre(8), 13);
  b.AddExit(29, 2, "map.dat", 2, 2, 0, 1);
  b.AddExit(15, 15, "b.dat", 27, 27, 384, 0);
  return b;
}

}  // namespace

// Call before StartUp. The served names are the exits' names with "assets\" in front; a mismatch
// would turn a good exit into a failed load.
void ServeSoakLevels() {
  gFiles[0] = LevelA().Bytes();
  gFiles[1] = LevelB().Bytes();
  gFiles[2] = LevelC().Bytes();
  const char* names[] = {"assets\\map.dat", "assets\\b.dat", "assets\\c.dat"};
  for (int32_t i = 0; i < 3; ++i) {
    test::ServeMemoryFile(names[i], gFiles[i].data(), static_cast<uint32_t>(gFiles[i].size()));
  }
}

bool ServeAssetFolder(const char* dir) {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, fs::path>> files;
  std::error_code error;
  // With the error code, a folder that cannot be opened yields no entries instead of throwing, and
  // the function ends up returning false.
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".dat") {
      files.push_back({"assets\\" + entry.path().filename().string(), entry.path()});
    }
  }
  const fs::path pack = fs::path(dir) / "textures" / "texturepack.bin";
  // Added last, so it is the first to be left out when the level files use up the slots.
  if (fs::is_regular_file(pack)) files.push_back({"assets\\textures\\texturepack.bin", pack});
  bool haveStart = false;
  int32_t slot = 0;
  for (const auto& [name, path] : files) {
    if (slot == test::kMemoryFileSlots) break;
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be read leaves the buffer empty and is served with size 0.
    gFiles[slot].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    test::ServeMemoryFile(name.c_str(), gFiles[slot].data(), static_cast<uint32_t>(gFiles[slot].size()));
    // Set only once map.dat has really been given a slot, not merely found in the folder.
    haveStart = haveStart || name == "assets\\map.dat";
    ++slot;
  }
  return haveStart;
}

}  // namespace tavik::soak
