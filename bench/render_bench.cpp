// Per-frame cost of the 3D view: tours of the built-in level per lighting mode, a busy scene of sprites and panes,
// and the floor the wall drawing is measured against (the frame's own column records replayed with no ray work).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include "core/trig.h"
#include "core/world_state.h"
#include "render/lighting.h"
#include "render/pixel_fill.h"
#include "render/raycaster.h"
#include "render/view_tables.h"
#include "scene_builder.h"
#include "sim/lights.h"
#include "sim/scene.h"
#include "tour.h"
#include "world/level.h"
#include "world/textures.h"

namespace tavik {
namespace {

using bench::kViewpointCount;
using bench::kViewpoints;
using bench::Viewpoint;

// Around the busy scene's own viewpoint, so that all 32 objects and the 8 panes stay in view.
constexpr Viewpoint kBusyViewpoints[] = {
    {test::kBusySceneX, test::kBusySceneY, 0},
    {test::kBusySceneX - 40, test::kBusySceneY + 20, 3},
    {test::kBusySceneX - 60, test::kBusySceneY - 30, 509},
    {test::kBusySceneX + 10, test::kBusySceneY + 10, 1},
    {test::kBusySceneX - 20, test::kBusySceneY - 15, 510},
};
constexpr int32_t kBusyViewpointCount = sizeof(kBusyViewpoints) / sizeof(kBusyViewpoints[0]);

// The built-in level with 13 shadowed lights, the flashlight and both spawned lights (kept burning).
WorldState& LevelWorld(int32_t mode) {
  static std::unique_ptr<WorldState> world = [] {
    auto w = std::make_unique<WorldState>();
    BuildViewTables(w->Tables);
    BuildDefaultTextures(w->Textures);
    BuildDefaultLevel(*w);
    test::AddBusyLighting(*w);
    return w;
  }();
  world->Lighting.Settings.Mode = mode;
  return *world;
}

WorldState& BusyWorld(int32_t mode) {
  static std::unique_ptr<WorldState> world = [] {
    auto w = std::make_unique<WorldState>();
    test::BuildBusyScene(*w);
    return w;
  }();
  world->Lighting.Settings.Mode = mode;
  return *world;
}

// The viewer there, with the muzzle flash at the viewer and an explosion a little ahead.
void Place(WorldState& w, const Viewpoint& v) {
  test::PlaceViewer(w, v.X, v.Y, v.Angle);
  SpawnMuzzleLight(w, v.X, v.Y);
  int32_t a = v.Angle & kAngleMask;
  SpawnExplosionLight(w, v.X + (kCosTable[a] >> 10), v.Y + (kSinTable[a] >> 10));
}

// One frame per iteration, the viewpoint changing every frame: the time per iteration is the mean frame time.
void Tour(benchmark::State& state, WorldState& w, const Viewpoint* viewpoints, int32_t count) {
  int32_t next = 0;
  for (auto _ : state) {
    Place(w, viewpoints[next]);
    test::RenderWorld(w, ViewCamera(w));
    benchmark::DoNotOptimize(w.Frame.Pixels[next]);
    benchmark::ClobberMemory();
    next = next + 1 == count ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RenderViewTour(benchmark::State& state) {
  Tour(state, LevelWorld(static_cast<int32_t>(state.range(0))), kViewpoints, kViewpointCount);
}
BENCHMARK(BM_RenderViewTour)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// 32 sprites and 8 glass cells in view.
void BM_BusySceneTour(benchmark::State& state) {
  Tour(state, BusyWorld(static_cast<int32_t>(state.range(0))), kBusyViewpoints, kBusyViewpointCount);
}
BENCHMARK(BM_BusySceneTour)->ArgName("mode")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// The floor: a frame's spans as RenderView cast them, drawn the simplest way with no ray work: both planes filled
// whole, then each span's rows, one texel read and shade per row for all the columns that share the ray. It uses
// the engine's best means where they are not particular to the engine's way of drawing: the same fill, which
// stores 32 bytes at a time where the processor can, and the same bands of rows.
struct RecordedFrame {
  WallSpan Spans[kScreenWidth];
  int32_t Count;
  uint32_t Upper, Lower;
};

// Rows first..last of one span. Spans are drawn half a frame of rows at a time: a span's whole height would touch
// rows 1280 bytes apart that fall into a few cache sets and evict each other before the next span reuses them.
// The common run widths get loops of their own, as the compiler then writes each row with a few stores.
template <int32_t kWidth, typename Shade>
void ReplaySpanOf(uint32_t* pixels, const WallSpan& s, int32_t first, int32_t last, Shade shade) {
  int32_t width = kWidth == 0 ? s.Columns : kWidth;
  int32_t top = std::max(s.Top, first);
  int32_t bottom = std::min(s.Bottom, last);
  uint32_t* pixel = pixels + top * kScreenWidth + s.FirstColumn;
  uint32_t texPos = s.TexPos + static_cast<uint32_t>(top - s.Top) * s.Step;
  for (int32_t row = top; row <= bottom; ++row, pixel += kScreenWidth, texPos += s.Step) {
    uint32_t colour = shade(s.Texels[((texPos >> 16) & 127) << 7]);
    for (int32_t x = 0; x < width; ++x) pixel[x] = colour;
  }
}

template <typename Shade>
void ReplaySpan(uint32_t* pixels, const WallSpan& s, int32_t first, int32_t last, Shade shade) {
  switch (s.Columns) {
    case 1:
      return ReplaySpanOf<1>(pixels, s, first, last, shade);
    case 2:
      return ReplaySpanOf<2>(pixels, s, first, last, shade);
    case 3:
      return ReplaySpanOf<3>(pixels, s, first, last, shade);
    case 4:
      return ReplaySpanOf<4>(pixels, s, first, last, shade);
    default:
      return ReplaySpanOf<0>(pixels, s, first, last, shade);
  }
}

constexpr int32_t kReplayBand = 120;

void ReplayFrame(uint32_t* pixels, const RecordedFrame& f) {
  FillPixels(pixels, kPixelCount / 2, f.Upper);
  FillPixels(pixels + kPixelCount / 2, kPixelCount / 2, f.Lower);
  for (int32_t first = 0; first < kScreenHeight; first += kReplayBand) {
    int32_t last = first + kReplayBand - 1;
    for (int32_t i = 0; i < f.Count; ++i) {
      const WallSpan& s = f.Spans[i];
      if (s.Top > last || s.Bottom < first) continue;
      switch (s.Shade) {
        case SpanShade::Fog:
          ReplaySpan(pixels, s, first, last, [](uint32_t) { return 0x111111u; });
          break;
        case SpanShade::Unlit: {
          uint32_t mask = s.Mask, shift = s.Shift;
          ReplaySpan(pixels, s, first, last, [mask, shift](uint32_t texel) { return (texel & mask) >> shift; });
          break;
        }
        case SpanShade::Lit: {
          ReplaySpan(pixels, s, first, last, ColourScaler(s.FactorR, s.FactorG, s.FactorB));
          break;
        }
      }
    }
  }
}

// Records the tour's frames for the floor; false (and the benchmark skipped) when a replay is not RenderView's frame.
bool RecordTour(benchmark::State& state, WorldState& w, RecordedFrame* frames) {
  for (int32_t i = 0; i < kViewpointCount; ++i) {
    Place(w, kViewpoints[i]);
    const RenderCamera camera = ViewCamera(w);
    PlaneColours(RenderInputsOf(w), camera, frames[i].Upper, frames[i].Lower);
    frames[i].Count = CastWallSpans(RenderInputsOf(w), w.Columns, camera, frames[i].Spans);
    // The built-in level has no objects and no panes: the replay must be RenderView's frame exactly.
    test::RenderWorld(w, ViewCamera(w));
    static uint32_t replayed[kPixelCount];
    ReplayFrame(replayed, frames[i]);
    if (!std::equal(replayed, replayed + kPixelCount, w.Frame.Pixels)) {
      state.SkipWithError("the replayed frame differs from RenderView's");
      return false;
    }
  }
  return true;
}

void BM_FloorTour(benchmark::State& state) {
  WorldState& w = LevelWorld(static_cast<int32_t>(state.range(0)));
  static RecordedFrame frames[kViewpointCount];
  if (!RecordTour(state, w, frames)) return;
  int32_t next = 0;
  for (auto _ : state) {
    ReplayFrame(w.Frame.Pixels, frames[next]);
    benchmark::DoNotOptimize(w.Frame.Pixels[next]);
    benchmark::ClobberMemory();
    next = next + 1 == kViewpointCount ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloorTour)->ArgName("mode")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Two kinds of frame timed one after the other, frame by frame: on a shared machine whatever slows one slows the
// other too, so their ratio holds steadier than the ratio of two benchmarks run a second apart. first and second
// draw the frame of viewpoint n of their tours. Reports the first's and the second's median time per frame (over
// whole tours, so that every viewpoint weighs as in the tours above), their ratio, and the ratio of the sums of
// each viewpoint's quickest frames: what the machine gives when nothing else runs, as other work only ever adds.
template <typename First, typename Second>
void TimePairs(benchmark::State& state, int32_t viewpoints, First first, Second second, const char* firstName,
               const char* secondName) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> times[2];
  for (std::vector<double>& t : times) t.reserve(static_cast<size_t>(state.max_iterations));
  int32_t next = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    first(next);
    benchmark::ClobberMemory();
    Clock::time_point middle = Clock::now();
    second(next);
    benchmark::ClobberMemory();
    Clock::time_point end = Clock::now();
    times[0].push_back(std::chrono::duration<double, std::micro>(middle - start).count());
    times[1].push_back(std::chrono::duration<double, std::micro>(end - middle).count());
    next = next + 1 == viewpoints ? 0 : next + 1;
  }
  const size_t tours = times[0].size() / static_cast<size_t>(viewpoints);
  if (tours == 0) return;
  double median[2];
  double quickest[2];
  for (int32_t k = 0; k < 2; ++k) {
    const std::vector<double>& t = times[k];
    std::vector<double> sums(tours, 0.0);
    quickest[k] = 0;
    for (int32_t p = 0; p < viewpoints; ++p) {
      double q = t[static_cast<size_t>(p)];
      for (size_t tour = 0; tour < tours; ++tour) {
        const double frame = t[tour * static_cast<size_t>(viewpoints) + static_cast<size_t>(p)];
        sums[tour] += frame;
        q = std::min(q, frame);
      }
      quickest[k] += q;
    }
    median[k] = Median(sums) / viewpoints;
  }
  state.counters[firstName] = median[0];
  state.counters[secondName] = median[1];
  state.counters["ratio"] = median[0] / median[1];
  state.counters["quickest_ratio"] = quickest[0] / quickest[1];
}

// RenderView over its floor.
void BM_FloorRatio(benchmark::State& state) {
  WorldState& w = LevelWorld(static_cast<int32_t>(state.range(0)));
  static RecordedFrame frames[kViewpointCount];
  if (!RecordTour(state, w, frames)) return;
  TimePairs(
      state, kViewpointCount,
      [&](int32_t n) {
        Place(w, kViewpoints[n]);
        test::RenderWorld(w, ViewCamera(w));
      },
      [&](int32_t n) { ReplayFrame(w.Frame.Pixels, frames[n]); }, "view_us", "floor_us");
}
BENCHMARK(BM_FloorRatio)->ArgName("mode")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The lit tours over the unlit tour, in the same pairs. The busy scene is not paired: it is another world, and
// drawn in turn with the built-in level it takes half as long again as drawn on its own, even when each frame is
// drawn once untimed first; a game only ever draws one world.
void BM_TourRatio(benchmark::State& state) {
  const int32_t mode = static_cast<int32_t>(state.range(0));
  WorldState& w = LevelWorld(0);
  auto frame = [&w](int32_t n, int32_t m) {
    w.Lighting.Settings.Mode = m;
    Place(w, kViewpoints[n]);
    test::RenderWorld(w, ViewCamera(w));
  };
  TimePairs(
      state, kViewpointCount, [&](int32_t n) { frame(n, mode); }, [&](int32_t n) { frame(n, 0); }, "lit_us",
      "unlit_us");
}
BENCHMARK(BM_TourRatio)->ArgName("mode")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The busy scene over the unlit tour, paired tour by tour rather than frame by frame: each world's tour is drawn
// twice in a row and only the second time counts, so that each finds its own frame and textures in the caches.
void BM_BusyRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  WorldState& level = LevelWorld(0);
  WorldState& busy = BusyWorld(static_cast<int32_t>(state.range(0)));
  auto tour = [](WorldState& w, const Viewpoint* viewpoints, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      Place(w, viewpoints[i]);
      test::RenderWorld(w, ViewCamera(w));
      benchmark::ClobberMemory();
    }
  };
  auto timedTour = [&](WorldState& w, const Viewpoint* viewpoints, int32_t count) {
    tour(w, viewpoints, count);
    Clock::time_point start = Clock::now();
    tour(w, viewpoints, count);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
  };
  std::vector<double> busyFrames, unlitFrames, ratios;
  for (auto _ : state) {
    busyFrames.push_back(timedTour(busy, kBusyViewpoints, kBusyViewpointCount));
    unlitFrames.push_back(timedTour(level, kViewpoints, kViewpointCount));
    ratios.push_back(busyFrames.back() / unlitFrames.back());
  }
  if (ratios.empty()) return;
  state.counters["busy_us"] = Median(busyFrames);
  state.counters["unlit_us"] = Median(unlitFrames);
  state.counters["ratio"] = Median(ratios);
}
BENCHMARK(BM_BusyRatio)->ArgName("mode")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_RenderViewAt(benchmark::State& state) {
  WorldState& w = LevelWorld(0);
  Place(w, kViewpoints[state.range(0)]);
  for (auto _ : state) {
    test::RenderWorld(w, ViewCamera(w));
    benchmark::DoNotOptimize(w.Frame.Pixels[0]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderViewAt)->ArgName("viewpoint")->DenseRange(0, kViewpointCount - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavik

BENCHMARK_MAIN();
