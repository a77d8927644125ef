// Fuzz target: ReadSaveBytes on arbitrary bytes, its check sum made right first so that the records' checks are
// what the fuzzer reaches.
//
// A refused save changes no record of the game; an accepted one is written back byte for byte as it came, and the
// game plays on from it (ticks walking, turning, using and firing, then a frame drawn) without a fault.
#include <cstring>
#include <memory>
#include <vector>

#include "app/compose.h"
#include "app/saved_game.h"
#include "fuzz_checks.h"
#include "render/view_tables.h"
#include "sim/game_tick.h"
#include "sim/objects.h"
#include "test_platform.h"
#include "world/level.h"
#include "world/textures.h"

namespace {

using namespace tavik;

WorldState gWorld;
uint8_t gBefore[kSaveFileMaxBytes];
uint8_t gAfter[kSaveFileMaxBytes];
std::vector<uint8_t> gInput;

void Prepare(WorldState& w) {
  static bool built = false;
  if (!built) {
    BuildViewTables(w.Tables);
    BuildDefaultTextures(w.Textures);
    built = true;
  }
  w.Shell.Window = test::kTestWindow;
  BuildDefaultLevel(w);
  ResetObjectStates(w);
  w.Player = PlayerState{};
  w.Screen = ScreenState{};
  w.Input = InputState{};
  w.Scene.Active = 0;
  w.Scene.Requested = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kSaveFileMaxBytes) return -1;
  WorldState& w = gWorld;
  Prepare(w);
  gInput.assign(data, data + size);
  if (size >= 8) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i + 4 < size; ++i) hash = (hash ^ gInput[i]) * 16777619u;
    for (size_t i = 0; i < 4; ++i) gInput[size - 4 + i] = static_cast<uint8_t>(hash >> (8 * i));
  }
  const uint32_t beforeSize = WriteSaveBytes(w, gBefore, kSaveFileMaxBytes, nullptr);
  SaveReport report;
  const bool accepted = ReadSaveBytes(w, gInput.data(), static_cast<uint32_t>(size), &report);
  const uint32_t afterSize = WriteSaveBytes(w, gAfter, kSaveFileMaxBytes, nullptr);
  if (!accepted) {
    if (afterSize != beforeSize || std::memcmp(gBefore, gAfter, beforeSize) != 0) {
      fuzz::Fail("save", "a refused save leaves every record as it was");
    }
    return 0;
  }
  if (afterSize != size || std::memcmp(gAfter, gInput.data(), size) != 0) {
    fuzz::Fail("save", "an accepted save is written back byte for byte");
  }
  for (int32_t i = 0; i < 40; ++i) {
    w.Input.Forward = w.Input.StrafeRight = w.Input.TurnRight = w.Input.Run = 1;
    w.Input.UsePressed = w.Input.FirePressed = 1;
    GameTick(w);
  }
  ComposeFrame(w);
  return 0;
}
