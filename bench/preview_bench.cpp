// The preview link's cost: the editor's round trip to the real tavik (back to back and after a pause), and the
// engine's own work per request next to RenderView alone, on the built-in level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/world_state.h"
#include "preview/preview_link.h"
#include "preview_client/preview_client.h"
#include "render/lighting.h"
#include "render/raycaster.h"
#include "render/view_tables.h"
#include "render_world.h"
#include "sim/scene.h"
#include "tour.h"
#include "world/level.h"
#include "world/textures.h"

namespace tavik {
namespace {

using bench::kViewpointCount;
using bench::kViewpoints;
using bench::Viewpoint;

// The built-in level as an editor would send it, in one lighting mode.
std::unique_ptr<WorldState> MakeScene(int32_t mode) {
  auto w = std::make_unique<WorldState>();
  BuildViewTables(w->Tables);
  BuildDefaultTextures(w->Textures);
  BuildDefaultLevel(*w);
  w->Lighting.Settings.Mode = mode;
  return w;
}

void Place(WorldState& w, const Viewpoint& v) {
  w.Player.X = v.X;
  w.Player.Y = v.Y;
  w.Player.Angle = v.Angle;
}

void PlaceInBlock(PreviewBlock& b, const Viewpoint& v) {
  b.CameraX = static_cast<uint32_t>(v.X);
  b.CameraY = static_cast<uint32_t>(v.Y);
  b.CameraAngle = static_cast<uint32_t>(v.Angle);
}

// One engine for the whole program, attached to a block holding the unlit built-in level.
PreviewClient& Engine() {
  static PreviewClient client;
  static bool started = [] {
    if (!CreatePreviewBlock(client)) return false;
    // The block's name is removed and the engine ended when the program ends.
    std::atexit([] { DestroyPreviewBlock(client); });
    auto scene = MakeScene(0);
    FillPreviewFromWorld(*client.Block, *scene, 0);
    return StartPreviewEngine(client, TAVIK_ENGINE_PATH) &&
           RenderPreviewFrameOnce(client, 10000) == PreviewWait::FrameDone;
  }();
  if (!started) std::abort();
  return client;
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& samples) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  auto at = [&](double fraction) { return samples[static_cast<size_t>(fraction * (samples.size() - 1))]; };
  state.counters["median_us"] = at(0.5) * 1e6;
  state.counters["p99_us"] = at(0.99) * 1e6;
  state.counters["max_us"] = samples.back() * 1e6;
}

// From setting RenderRequest to reading FrameDone, measured by the editor; pauseMicroseconds between requests.
void RoundTrips(benchmark::State& state, uint32_t pauseMicroseconds) {
  PreviewClient& client = Engine();
  std::vector<double> samples;
  samples.reserve(static_cast<size_t>(state.max_iterations));
  uint32_t next = 0;
  for (auto _ : state) {
    PlaceInBlock(*client.Block, kViewpoints[next % kViewpointCount]);
    // Pauses spread over a millisecond, so that requests land at every phase of the engine's idle sleep.
    if (pauseMicroseconds != 0) SleepMicroseconds(pauseMicroseconds + (next * 397u) % 1000u);
    uint64_t start = SteadyNanoseconds();
    PreviewWait result = RenderPreviewFrameOnce(client, 10000);
    double seconds = static_cast<double>(SteadyNanoseconds() - start) * 1e-9;
    if (result != PreviewWait::FrameDone) {
      state.SkipWithError("the engine did not answer");
      break;
    }
    benchmark::DoNotOptimize(client.Block->Frame[next % kPixelCount]);
    state.SetIterationTime(seconds);
    samples.push_back(seconds);
    ++next;
  }
  ReportPercentiles(state, samples);
}

void BM_RoundTripBackToBack(benchmark::State& state) { RoundTrips(state, 0); }
BENCHMARK(BM_RoundTripBackToBack)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_RoundTripAfterPause(benchmark::State& state) { RoundTrips(state, 3000); }
BENCHMARK(BM_RoundTripAfterPause)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The engine's own work for one request, in-process: checks, lighting, RenderView, the frame copy, the answer.
void BM_PreviewFrameTour(benchmark::State& state) {
  auto scene = MakeScene(static_cast<int32_t>(state.range(0)));
  auto block = std::make_unique<PreviewBlock>();
  std::memset(block.get(), 0, sizeof(PreviewBlock));
  FillPreviewFromWorld(*block, *scene, 0);
  block->TextureGeneration = 0xFFFFFFFF;
  auto w = MakeScene(0);
  int32_t next = 0;
  for (auto _ : state) {
    PlaceInBlock(*block, kViewpoints[next]);
    block->Command = static_cast<uint32_t>(PreviewCommand::RenderRequest);
    if (!RenderPreviewFrame(*w, *block)) state.SkipWithError("request refused");
    benchmark::DoNotOptimize(block->Frame[next]);
    benchmark::ClobberMemory();
    next = next + 1 == kViewpointCount ? 0 : next + 1;
  }
}
BENCHMARK(BM_PreviewFrameTour)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// RenderView alone over the same tour, the yardstick for the line above.
void BM_RenderViewTour(benchmark::State& state) {
  auto w = MakeScene(static_cast<int32_t>(state.range(0)));
  int32_t next = 0;
  for (auto _ : state) {
    Place(*w, kViewpoints[next]);
    test::RenderWorld(*w, ViewCamera(*w));
    benchmark::DoNotOptimize(w->Frame.Pixels[next]);
    benchmark::ClobberMemory();
    next = next + 1 == kViewpointCount ? 0 : next + 1;
  }
}
BENCHMARK(BM_RenderViewTour)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavik

BENCHMARK_MAIN();
