// Per-frame cost of the HUD over the 3D view: the view alone, the HUD alone, and the whole frame with every overlay on.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "core/cp1251.h"
#include "core/world_state.h"
#include "hud/overlay.h"
#include "hud/status_bar.h"
#include "hud/toast.h"
#include "render/raycaster.h"
#include "render/view_tables.h"
#include "render_world.h"
#include "sim/scene.h"
#include "sim/toast.h"
#include "tour.h"
#include "world/level.h"
#include "world/textures.h"

namespace tavik {
namespace {

using bench::kViewpointCount;
using bench::kViewpoints;
using bench::Viewpoint;

constexpr Cp1251Text kToast("ВЗРЫВ БОЧКИ!");

// Everything the HUD can show at once: debug HUD, minimap, toast, failed-load line, firing shotgun with its
// flash, keys, the damage border; optionally the pause menu on top.
WorldState& HudWorld(bool paused) {
  static std::unique_ptr<WorldState> world = [] {
    auto w = std::make_unique<WorldState>();
    BuildViewTables(w->Tables);
    BuildDefaultTextures(w->Textures);
    BuildDefaultLevel(*w);
    w->Screen.DebugHud = 1;
    w->Screen.MinimapVisible = 1;
    w->Transition.CannotLoadTimer = 1;
    w->Weapons.CurrentWeapon = Weapon::Shotgun;
    w->Weapons.MuzzleFlashTimer = 7;
    w->Player.Keys = 2;
    w->Player.Score = 12345;
    w->Player.DamageFlashTimer = 6;
    ShowToast(*w, kToast.c_str(), 1000, 0xFFA020);
    return w;
  }();
  world->Screen.Paused = paused ? 1 : 0;
  return *world;
}

void Place(WorldState& w, const Viewpoint& v) {
  w.Player.X = v.X;
  w.Player.Y = v.Y;
  w.Player.Angle = v.Angle;
}

void DrawHud(WorldState& w) {
  DrawInfoOverlay(w.Frame, HudInputsOf(w));
  DrawStatusBar(w.Frame, HudInputsOf(w));
  DrawPauseMenu(w.Frame, HudInputsOf(w));
}

// The 3D view alone on the same tour, as the baseline of the two below.
void BM_ViewTour(benchmark::State& state) {
  WorldState& w = HudWorld(false);
  int32_t next = 0;
  for (auto _ : state) {
    Place(w, kViewpoints[next]);
    test::RenderWorld(w, ViewCamera(w));
    benchmark::DoNotOptimize(w.Frame.Pixels[next]);
    benchmark::ClobberMemory();
    next = next + 1 == kViewpointCount ? 0 : next + 1;
  }
}
BENCHMARK(BM_ViewTour)->Unit(benchmark::kMicrosecond);

// The HUD over a finished view; the minimap's dot moves with the tour.
void BM_HudOnly(benchmark::State& state) {
  WorldState& w = HudWorld(state.range(0) != 0);
  test::RenderWorld(w, ViewCamera(w));
  int32_t next = 0;
  for (auto _ : state) {
    Place(w, kViewpoints[next]);
    DrawHud(w);
    benchmark::DoNotOptimize(w.Frame.Pixels[next]);
    benchmark::ClobberMemory();
    next = next + 1 == kViewpointCount ? 0 : next + 1;
  }
}
BENCHMARK(BM_HudOnly)->ArgName("paused")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole frame as it is composed, HUD and debug HUD on.
void BM_FrameWithHudTour(benchmark::State& state) {
  WorldState& w = HudWorld(state.range(0) != 0);
  int32_t next = 0;
  for (auto _ : state) {
    Place(w, kViewpoints[next]);
    test::RenderWorld(w, ViewCamera(w));
    DrawHud(w);
    benchmark::DoNotOptimize(w.Frame.Pixels[next]);
    benchmark::ClobberMemory();
    next = next + 1 == kViewpointCount ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWithHudTour)->ArgName("paused")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavik

BENCHMARK_MAIN();
