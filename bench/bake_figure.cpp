// How close the baked lightmap brings the lightmap mode to the dynamic mode: over a tour of the sample vault,
// the mean absolute difference per channel between the lightmap-mode frame with the baked map and the
// dynamic-mode frame (tick 0, flashlight off), against the same with a flat lightmap at the ambient level.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/world_state.h"
#include "edit/model/bake.h"
#include "edit/model/edit_view.h"
#include "preview_client/preview_client.h"

namespace {

using tavik::edit::ViewSettings;

struct Viewpoint {
  int32_t X, Y, Angle;
};

// The vault's hall and its gallery behind glass: looking along the hall both ways, across it at the pillars, into
// the gallery, at the red glow by the stair.
constexpr Viewpoint kTour[] = {
    {160, 992, 0},    {800, 1000, 384}, {1400, 900, 128}, {1600, 1100, 256}, {640, 600, 128},
    {900, 1200, 320}, {480, 1200, 480}, {1200, 800, 64},  {1700, 1000, 0},   {500, 900, 450},
};

bool Frame(tavik::PreviewClient& c, const tavik::edit::LevelModel& m, const ViewSettings& v, uint32_t* out) {
  tavik::edit::FillPreviewFromModel(*c.Block, m, v);
  if (tavik::RenderPreviewFrameOnce(c, 10000) != tavik::PreviewWait::FrameDone) return false;
  for (int32_t i = 0; i < tavik::kPixelCount; ++i) out[i] = c.Block->Frame[i];
  return true;
}

uint64_t AbsoluteDifference(const uint32_t* a, const uint32_t* b) {
  uint64_t sum = 0;
  for (int32_t i = 0; i < tavik::kPixelCount; ++i) {
    for (int32_t shift = 0; shift < 24; shift += 8) {
      int32_t d = static_cast<int32_t>((a[i] >> shift) & 0xFF) - static_cast<int32_t>((b[i] >> shift) & 0xFF);
      sum += static_cast<uint64_t>(d < 0 ? -d : d);
    }
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  std::string level = argc > 1 ? argv[1] : std::string(TAVIK_SOURCE_DIR) + "/assets/vault.dat";
  tavik::edit::LevelModel m;
  int32_t version = 0;
  std::string error;
  if (!tavik::edit::OpenLevelFile(level, m, version, error)) {
    std::fprintf(stderr, "bake_figure: %s\n", error.c_str());
    return 1;
  }
  tavik::edit::LevelModel baked = m;
  tavik::edit::BakeLightmap(m, {}, baked.Lightmap);

  auto world = std::make_unique<tavik::WorldState>();
  std::string note;
  tavik::edit::LoadLevelTextures(*world, level, note);
  tavik::PreviewClient client;
  if (!tavik::CreatePreviewBlock(client)) return 1;
  tavik::FillPreviewTextures(*client.Block, world->Textures, 1);
  tavik::edit::FillPreviewFromModel(*client.Block, m, ViewSettings{});
  if (!tavik::StartPreviewEngine(client, TAVIK_ENGINE_PATH)) return 1;

  static uint32_t dynamic[tavik::kPixelCount], withBake[tavik::kPixelCount], flat[tavik::kPixelCount];
  uint64_t bakedSum = 0, flatSum = 0, samples = 0;
  for (const Viewpoint& p : kTour) {
    // A tour that stands in walls after the vault changes measures nothing: say so instead.
    const uint8_t kind = tavik::edit::CellAt(m, p.X >> 6, p.Y >> 6);
    if (kind != 0 && kind != 6 && kind != 10) {
      std::fprintf(stderr, "bake_figure: viewpoint %d,%d stands in a cell of kind %u; move it\n", p.X, p.Y, kind);
      tavik::DestroyPreviewBlock(client);
      return 1;
    }
    ViewSettings v;
    v.CameraX = p.X;
    v.CameraY = p.Y;
    v.CameraAngle = p.Angle;
    v.Tick = 0;
    // The dynamic mode's lights stand on the flat ambient map, the base the baker adds them to.
    v.Mode = 2;
    v.Flashlight = 0;
    v.UseFlatLightmap = true;
    bool ok = Frame(client, m, v, dynamic);
    v.Mode = 1;
    v.UseFlatLightmap = false;
    ok = ok && Frame(client, baked, v, withBake);
    v.UseFlatLightmap = true;
    ok = ok && Frame(client, m, v, flat);
    if (!ok) {
      std::fprintf(stderr, "bake_figure: the engine did not draw\n");
      tavik::DestroyPreviewBlock(client);
      return 1;
    }
    uint64_t b = AbsoluteDifference(withBake, dynamic), f = AbsoluteDifference(flat, dynamic);
    std::printf("view %4d,%4d,%3d: baked %6.2f  flat %6.2f\n", p.X, p.Y, p.Angle,
                static_cast<double>(b) / (tavik::kPixelCount * 3), static_cast<double>(f) / (tavik::kPixelCount * 3));
    bakedSum += b;
    flatSum += f;
    samples += tavik::kPixelCount * 3;
  }
  tavik::RequestPreviewQuit(client);
  tavik::WaitForPreviewEngineExit(client, 5000);
  tavik::DestroyPreviewBlock(client);
  const double bakedMean = static_cast<double>(bakedSum) / static_cast<double>(samples);
  const double flatMean = static_cast<double>(flatSum) / static_cast<double>(samples);
  std::printf("mean absolute difference per channel from the dynamic mode: baked %.2f, flat %.2f (ratio %.2f)\n",
              bakedMean, flatMean, bakedMean / flatMean);
  if (bakedMean > flatMean / 2) {
    std::printf("the baked map must be at most half the flat one's difference\n");
    return 1;
  }
  return 0;
}
