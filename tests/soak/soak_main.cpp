// The soak: the real start-up, main loop, world and render path on the test backend, played by seeded
// pseudo-random input for as many game minutes as asked, with time running as fast as the machine allows.
// After every tick (the loop's GameTick, reached through the linker's --wrap) the rules of soak_checks.h are
// checked, and no heap allocation may happen once the game runs. Every entered level is checked whole.
//   tavik_soak [--minutes N | --hours H] [--seed S] [--assets DIR] [--plant RULE]
// --assets plays the level files of DIR (laid out like the game's assets folder) instead of the soak's own.
// --plant breaks one rule on purpose at tick 600 (stand, count, health, ammo, object, door, allocation) or at the
// first level entry (entry),
// so that each check is seen to catch it. A broken rule prints "soak: violation: <rule>" and exits with 3.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../alloc/counting_allocator.h"
#include "../fuzz/fuzz_checks.h"
#include "app/main_loop.h"
#include "app/options.h"
#include "preview/preview_link.h"
#include "sim/game_tick.h"
#include "soak_checks.h"
#include "soak_input.h"
#include "soak_levels.h"
#include "test_platform.h"
#include "world/level_file.h"

namespace tavik::soak {

namespace {

WorldState gWorld;
DoorBaseline gDoors;
SoakStats gStats;
uint64_t gPlantTick = 600;
std::string gPlant;
bool gRunning = false;  // set once start-up is over: from then on nothing may allocate
char gLastPath[kPathCapacity] = {};

[[noreturn]] void Violation(const char* rule) {
  test::DisarmAllocationCounter();
  std::printf("soak: violation: %s (tick %llu, seed %llu)\n", rule, static_cast<unsigned long long>(gStats.Ticks),
              static_cast<unsigned long long>(gStats.Seed));
  std::fflush(stdout);
  std::_Exit(3);
}

void Plant(WorldState& w) {
  if (gPlant == "stand") {
    w.Player.X = 16;
    w.Player.Y = 16;
  } else if (gPlant == "count") {
    w.Level.ExitCount = kMaxExits + 1;
  } else if (gPlant == "health") {
    w.Player.Health = w.Player.MaxHealth + 1;
  } else if (gPlant == "ammo") {
    w.Player.Ammo = -1;
  } else if (gPlant == "object") {
    w.Level.ObjectCount = w.Level.ObjectCount > 0 ? w.Level.ObjectCount : 1;
    w.Level.Objects[0].X = 2048;
  } else if (gPlant == "door") {
    w.Level.Grid[0] = 6;
  } else if (gPlant == "allocation") {
    void* (*volatile allocate)(size_t) = std::malloc;
    std::free(allocate(16));
  }
}

void CheckAllocations() {
  if (!gRunning) return;
  if (test::DisarmAllocationCounter().Calls != 0) Violation(kAllocationRule);
  test::ArmAllocationCounter();
}

void NoteLevelEntry(WorldState& w) {
  if (gPlant == "entry") w.Level.Flags |= 2;
  if (const char* broken = fuzz::FirstBrokenLevelInvariant(w)) {
    std::printf("soak: %s\n", broken);
    Violation(kEntryRule);
  }
  ++gStats.LevelEntries;
  if (std::strcmp(gLastPath, w.Level.Path) != 0) ++gStats.LevelChanges;
  std::memcpy(gLastPath, w.Level.Path, sizeof(gLastPath));
  TakeDoorBaseline(w, gDoors);
}

}  // namespace

}  // namespace tavik::soak

// The engine's own operations, wrapped: the soak sees every tick and every level entry.
extern "C" {
tavik::ShellRequests __real__ZN5tavik8GameTickERNS_10WorldStateE(tavik::WorldState& w);
bool __real__ZN5tavik9LoadLevelERNS_10WorldStateEPKciiiPNS_10LoadReportE(tavik::WorldState& w, const char* name,
                                                                         int32_t x, int32_t y, int32_t angle,
                                                                         tavik::LoadReport* report);
void __real__ZN5tavik17BuildDefaultLevelERNS_10WorldStateE(tavik::WorldState& w);
bool __real__ZN5tavik12RestartLevelERNS_10WorldStateE(tavik::WorldState& w);

tavik::ShellRequests __wrap__ZN5tavik8GameTickERNS_10WorldStateE(tavik::WorldState& w) {
  using namespace tavik::soak;
  const tavik::ShellRequests asks = __real__ZN5tavik8GameTickERNS_10WorldStateE(w);
  ++gStats.Ticks;
  if (!gPlant.empty() && gStats.Ticks == gPlantTick) Plant(w);
  CheckAllocations();
  if (const char* broken = FirstBrokenTickInvariant(w, gDoors)) Violation(broken);
  gStats.Checks += std::size(kTickRules) + 1;
  NoteTick(w, gStats);
  return asks;
}

bool __wrap__ZN5tavik9LoadLevelERNS_10WorldStateEPKciiiPNS_10LoadReportE(tavik::WorldState& w, const char* name,
                                                                         int32_t x, int32_t y, int32_t angle,
                                                                         tavik::LoadReport* report) {
  const bool loaded = __real__ZN5tavik9LoadLevelERNS_10WorldStateEPKciiiPNS_10LoadReportE(w, name, x, y, angle, report);
  if (loaded) {
    tavik::soak::NoteLevelEntry(w);
  } else {
    ++tavik::soak::gStats.FailedLoads;
  }
  return loaded;
}

void __wrap__ZN5tavik17BuildDefaultLevelERNS_10WorldStateE(tavik::WorldState& w) {
  __real__ZN5tavik17BuildDefaultLevelERNS_10WorldStateE(w);
  ++tavik::soak::gStats.BuiltInLevels;
  tavik::soak::TakeDoorBaseline(w, tavik::soak::gDoors);
}

bool __wrap__ZN5tavik12RestartLevelERNS_10WorldStateE(tavik::WorldState& w) {
  ++tavik::soak::gStats.Restarts;
  return __real__ZN5tavik12RestartLevelERNS_10WorldStateE(w);
}
}

int main(int argc, char** argv) {
  using namespace tavik;
  using namespace tavik::soak;
  double minutes = 10;
  const char* assets = nullptr;
  gStats.Seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--minutes") {
      minutes = std::atof(argv[i + 1]);
    } else if (option == "--hours") {
      minutes = 60 * std::atof(argv[i + 1]);
    } else if (option == "--seed") {
      gStats.Seed = std::strtoull(argv[i + 1], nullptr, 0);
    } else if (option == "--plant") {
      gPlant = argv[i + 1];
    } else if (option == "--assets") {
      assets = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: tavik_soak [--minutes N | --hours H] [--seed S] [--assets DIR] [--plant RULE]\n");
      return 2;
    }
  }
  const uint64_t tickLimit = static_cast<uint64_t>(std::llround(minutes * 60 * 60));

  test::ResetPlatform();
  test::TestPlatform& platform = test::Platform();
  // One tick of counter time per main-loop pass: every pass runs exactly one tick.
  platform.Frequency = 60000;
  platform.CounterPerSleep = 1000;
  platform.MillisecondsPerSleep = 16;
  platform.CommandLine = "tavik";
  if (assets == nullptr) {
    ServeSoakLevels();
  } else if (!ServeAssetFolder(assets)) {
    std::fprintf(stderr, "soak: no map.dat in %s\n", assets);
    return 2;
  }
  WorldState& w = gWorld;
  ReadProjectSettings(w);
  ParseCommandLine(w);
  RunPreviewIfRequested(w);
  StartUp(w);
  SeedInput(gStats.Seed);

  gRunning = true;
  test::ArmAllocationCounter();
  while (gStats.Ticks < tickLimit) {
    DriveInput(w, gStats);
    if (!RunMainLoopPass(w) || w.Shell.Running == 0) break;
    ++gStats.Passes;
  }
  gRunning = false;
  if (test::DisarmAllocationCounter().Calls != 0) Violation(kAllocationRule);
  if (!gPlant.empty()) {
    std::printf("soak: the planted fault '%s' was not caught\n", gPlant.c_str());
    return 1;
  }
  ShutDown(w);
  PrintStats(gStats);
  return gStats.Ticks >= tickLimit ? 0 : 1;
}
