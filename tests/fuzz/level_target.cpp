// Fuzz target: LoadLevel on arbitrary bytes, served as an in-memory file on the test backend.
//
// Every input is loaded twice into the same known world, once with the level's own start and once with an explicit
// start taken from the header's start fields swapped, so that both ways of entering are covered. A refusal must
// leave the level, the player, the lighting, the scene and the transition exactly as they were; an accepted level
// must keep every rule of the level model, hold the file's grid, and leave health, keys and the fade alone.
#include <cstring>

#include "fuzz_checks.h"
#include "render/lighting.h"
#include "test_platform.h"
#include "world/level.h"
#include "world/level_file.h"
#include "world/lights.h"

namespace {

using namespace tavik;

WorldState gWorld;
fuzz::LevelSnapshot gBefore;

// A running game that differs from every default: the built-in level, a hurt player with keys, a light.
void PrepareWorld(WorldState& w) {
  BuildDefaultLevel(w);
  std::memset(w.Level.DoorUnlocked, 0, sizeof(w.Level.DoorUnlocked));
  w.Level.DoorUnlocked[8 * kGridSize + 10] = 1;
  w.Player = PlayerState{};
  w.Player.X = 200;
  w.Player.Y = 300;
  w.Player.Angle = 77;
  w.Player.RemainderX = 1234;
  w.Player.Health = 41;
  w.Player.Ammo = 7;
  w.Player.Keys = 2;
  w.Player.Score = 900;
  w.Player.DamageFlashTimer = 3;
  w.Transition = TransitionState{};
  w.Transition.CannotLoadTimer = 55;
  w.Transition.LastTriggerCell = 99;
  w.Scene = SceneState{};
  LightingSettings settings;
  settings.Mode = 2;
  settings.Ambient = 90;
  LightSource light = {300, 400, 128, 200, 180, 4, 7, 0x123456, 3, 0};
  uint32_t lightmap[kCellCount];
  for (int32_t i = 0; i < kCellCount; ++i) lightmap[i] = 0x102030u + static_cast<uint32_t>(i);
  ApplyLevelLighting(w, settings, &light, 1, lightmap);
  w.Lighting.LightTick = 5;
}

void LoadOnce(const uint8_t* data, size_t size, int32_t startX, int32_t startY, int32_t startAngle) {
  WorldState& w = gWorld;
  PrepareWorld(w);
  fuzz::TakeSnapshot(w, gBefore);
  const bool loaded = LoadLevel(w, "fuzz.dat", startX, startY, startAngle);
  if (test::MemoryFilesOpen() != 0) fuzz::Fail("level", "the file is closed when LoadLevel returns");
  if (!loaded) {
    if (const char* changed = fuzz::FirstChangedRecord(w, gBefore)) fuzz::Fail("level", changed);
    return;
  }
  if (const char* broken = fuzz::FirstBrokenLevelInvariant(w)) fuzz::Fail("level", broken);
  if (const char* broken = fuzz::FirstBrokenLoadKeep(w, gBefore)) fuzz::Fail("level", broken);
  if (size < 38 + kCellCount || std::memcmp(w.Level.Grid, data + 38, kCellCount) != 0) {
    fuzz::Fail("level", "the installed grid is the file's grid");
  }
  if (std::strcmp(w.Level.Path, "assets\\fuzz.dat") != 0) fuzz::Fail("level", "the path is the resolved name");
  if (startX != -1 && (w.Level.StartX != startX || w.Level.StartY != startY || w.Level.StartAngle != startAngle)) {
    fuzz::Fail("level", "an explicit start is the one used");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    ResetLighting(gWorld);
    ready = true;
  }
  test::ForgetMemoryFiles();
  test::ServeMemoryFile("assets\\fuzz.dat", data, static_cast<uint32_t>(size));
  LoadOnce(data, size, -1, 0, 0);
  // The header's start fields swapped, and the angle field's other byte: in range or not, as the bytes fall.
  if (size >= 16) {
    LoadOnce(data, size, data[12] | (data[13] << 8), data[10] | (data[11] << 8), data[15] | (data[14] << 8));
  }
  return 0;
}
