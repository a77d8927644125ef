// Per-frame cost of the 3D view on the built-in level, from viewpoints spread over the level, per lighting mode.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "app/world_state.h"
#include "render/raycaster.h"
#include "render/view_tables.h"
#include "world/level.h"
#include "world/textures.h"

namespace tavik {
namespace {

struct Viewpoint {
  int32_t X, Y, Angle;
};

// Open halls, corners, faces a few units away (full-height columns), distant fog and every quadrant of angle.
constexpr Viewpoint kViewpoints[] = {
    {160, 160, 0},    {96, 96, 64},    {1240, 1000, 256}, {1600, 1800, 384}, {700, 1700, 128},
    {1352, 900, 200}, {600, 582, 384}, {1000, 1600, 450}, {1900, 100, 320},  {300, 1400, 30},
};
constexpr int32_t kViewpointCount = sizeof(kViewpoints) / sizeof(kViewpoints[0]);

WorldState& BenchWorld(int32_t mode) {
  static std::unique_ptr<WorldState> world = [] {
    auto w = std::make_unique<WorldState>();
    BuildViewTables(*w);
    BuildDefaultTextures(*w);
    BuildDefaultLevel(*w);
    return w;
  }();
  world->Lighting.Settings.Mode = mode;
  return *world;
}

void Place(WorldState& w, const Viewpoint& v) {
  w.Player.X = v.X;
  w.Player.Y = v.Y;
  w.Player.Angle = v.Angle;
}

// One frame per iteration, the viewpoint changing every frame: the time per iteration is the mean frame time.
void BM_RenderViewTour(benchmark::State& state) {
  WorldState& w = BenchWorld(static_cast<int32_t>(state.range(0)));
  int32_t next = 0;
  for (auto _ : state) {
    Place(w, kViewpoints[next]);
    RenderView(w);
    benchmark::DoNotOptimize(w.Frame.Pixels[next]);
    benchmark::ClobberMemory();
    next = next + 1 == kViewpointCount ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderViewTour)->ArgName("mode")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RenderViewAt(benchmark::State& state) {
  WorldState& w = BenchWorld(0);
  Place(w, kViewpoints[state.range(0)]);
  for (auto _ : state) {
    RenderView(w);
    benchmark::DoNotOptimize(w.Frame.Pixels[0]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderViewAt)->ArgName("viewpoint")->DenseRange(0, kViewpointCount - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavik

BENCHMARK_MAIN();
