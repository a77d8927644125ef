// The RenderView tour of the built-in level (tour.h, as render_bench's BM_RenderViewTour draws it) as a plain
// program, built natively and for the browser, so that scripts/bench-web can time both in one run:
//   web_tour [ROUNDS [TOURS]]
// For each lighting mode it draws ROUNDS rounds of TOURS tours of the ten viewpoints and prints the median and the
// quickest round's time per frame, and a hash of the tour's frames, which must be the same in every build.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/trig.h"
#include "core/world_state.h"
#include "render/lighting.h"
#include "render/raycaster.h"
#include "render/view_tables.h"
#include "scene_builder.h"
#include "sim/lights.h"
#include "sim/scene.h"
#include "tour.h"
#include "world/level.h"
#include "world/textures.h"

namespace {

using tavik::WorldState;
using tavik::bench::kViewpointCount;
using tavik::bench::kViewpoints;

// The built-in level with 13 shadowed lights, the flashlight and both spawned lights, as render_bench has it.
std::unique_ptr<WorldState> LevelWorld() {
  auto w = std::make_unique<WorldState>();
  tavik::BuildViewTables(w->Tables);
  tavik::BuildDefaultTextures(w->Textures);
  tavik::BuildDefaultLevel(*w);
  tavik::test::AddBusyLighting(*w);
  return w;
}

void Place(WorldState& w, const tavik::bench::Viewpoint& v) {
  tavik::test::PlaceViewer(w, v.X, v.Y, v.Angle);
  tavik::SpawnMuzzleLight(w, v.X, v.Y);
  int32_t a = v.Angle & tavik::kAngleMask;
  tavik::SpawnExplosionLight(w, v.X + (tavik::kCosTable[a] >> 10), v.Y + (tavik::kSinTable[a] >> 10));
}

// FNV-1a over the frame's pixels.
uint64_t HashFrame(const WorldState& w, uint64_t hash) {
  for (uint32_t pixel : w.Frame.Pixels) {
    hash = (hash ^ pixel) * 1099511628211ull;
  }
  return hash;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  int tours = argc > 2 ? std::atoi(argv[2]) : 40;
  if (rounds < 1 || tours < 1) {
    std::fprintf(stderr, "usage: web_tour [ROUNDS [TOURS]]\n");
    return 2;
  }
  std::unique_ptr<WorldState> world = LevelWorld();
  WorldState& w = *world;
  for (int32_t mode = 0; mode <= 2; ++mode) {
    w.Lighting.Settings.Mode = mode;
    uint64_t hash = 14695981039346656037ull;
    for (int32_t i = 0; i < kViewpointCount; ++i) {
      Place(w, kViewpoints[i]);
      tavik::test::RenderWorld(w, tavik::ViewCamera(w));
      hash = HashFrame(w, hash);
    }
    std::vector<double> perFrame;
    uint32_t sink = 0;
    for (int round = 0; round < rounds; ++round) {
      auto start = std::chrono::steady_clock::now();
      for (int tour = 0; tour < tours; ++tour) {
        for (int32_t i = 0; i < kViewpointCount; ++i) {
          Place(w, kViewpoints[i]);
          tavik::test::RenderWorld(w, tavik::ViewCamera(w));
          sink += w.Frame.Pixels[i];
        }
      }
      std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
      perFrame.push_back(took.count() / (tours * kViewpointCount));
    }
    std::sort(perFrame.begin(), perFrame.end());
    std::printf(
        "mode %d: %.2f us per frame (median of %d rounds of %d frames), quickest %.2f us, frames %016llx, "
        "sink %u\n",
        mode, perFrame[perFrame.size() / 2], rounds, tours * kViewpointCount, perFrame.front(),
        static_cast<unsigned long long>(hash), sink);
  }
  return 0;
}
