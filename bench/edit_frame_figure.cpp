// Edit to frame: an edit applied to the editor's model, committed to the history, validated with the engine's
// rules, sent through the preview link and drawn by the real engine, timed until FrameDone. Prints the median.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/world_state.h"
#include "edit/model/edit_model.h"
#include "edit/model/edit_view.h"
#include "preview_client/preview_client.h"

int main(int argc, char** argv) {
  std::string level = argc > 1 ? argv[1] : std::string(TAVIK_SOURCE_DIR) + "/assets/vault.dat";
  tavik::edit::EditSession s;
  tavik::edit::LevelModel m;
  int32_t version = 0;
  std::string error;
  if (!tavik::edit::OpenLevelFile(level, m, version, error)) {
    std::fprintf(stderr, "edit_frame_figure: %s\n", error.c_str());
    return 1;
  }
  tavik::edit::ResetSession(s, m, level, version, true);
  auto world = std::make_unique<tavik::WorldState>();
  std::string note;
  tavik::edit::LoadLevelTextures(*world, level, note);
  tavik::PreviewClient client;
  if (!tavik::CreatePreviewBlock(client)) return 1;
  tavik::FillPreviewTextures(*client.Block, world->Textures, 1);
  tavik::edit::ViewSettings view;
  view.CameraX = static_cast<int32_t>(m.StartX) * 64 + 32;
  view.CameraY = static_cast<int32_t>(m.StartY) * 64 + 32;
  tavik::edit::FillPreviewFromModel(*client.Block, s.Level, view);
  if (!tavik::StartPreviewEngine(client, TAVIK_ENGINE_PATH) ||
      tavik::RenderPreviewFrameOnce(client, 10000) != tavik::PreviewWait::FrameDone) {
    std::fprintf(stderr, "edit_frame_figure: the engine did not start\n");
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  std::vector<double> times;
  for (int32_t i = 0; i < 400; ++i) {
    // Paint a wall into the hall and take it out again, alternately, in cells the camera sees.
    const int32_t x = 6 + (i / 2) % 16, y = 13;
    const auto start = Clock::now();
    tavik::edit::SetCellKind(s.Level, x, y, (i & 1) == 0 ? 2 : 0);
    tavik::edit::Commit(s, "Pencil");
    std::vector<tavik::edit::Problem> problems = tavik::edit::Validate(s.Level);
    tavik::edit::FillPreviewFromModel(*client.Block, s.Level, view);
    if (tavik::RenderPreviewFrameOnce(client, 10000) != tavik::PreviewWait::FrameDone) return 1;
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  tavik::RequestPreviewQuit(client);
  tavik::WaitForPreviewEngineExit(client, 5000);
  tavik::DestroyPreviewBlock(client);
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  std::printf("edit to FrameDone over %zu edits: median %.3f ms, 90th percentile %.3f ms, worst %.3f ms\n",
              times.size(), median, times[times.size() * 9 / 10], times.back());
  return median <= 16.7 ? 0 : 1;
}
