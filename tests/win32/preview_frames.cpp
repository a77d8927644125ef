// An editor-side client of the preview link, built for both backends, so that the Windows and the Linux engine
// can be shown the same blocks:
//   preview_frames dump ENGINE OUT [--turn N]  renders a fixed set of scenes and views through ENGINE's preview,
//                                             writes every frame to OUT one after another; --turn N adds N to each
//                                             camera angle (the comparison's own test)
//   preview_frames serve ENGINE                renders one frame, prints "engine PID", then ends without a quit as
//                                             soon as its standard input ends (an editor that goes away)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "preview_client/preview_client.h"
#include "preview_fixture.h"

namespace {

using tavik::PreviewWait;
using tavik::test::PreviewView;

constexpr int32_t kTimeoutMs = 20000;

// Views across the built-in level, one with the scene overlay and a subtitle over a half fade.
const PreviewView kViews[] = {
    {160, 160, 0, 1},
    {1240, 1000, 256, 90},
    {1600, 1800, 384, 600},
    {1900, 100, 320, 12345},
    {1000, 1600, 450, 3, 1, 8, "A subtitle"},
};

bool Fill(tavik::PreviewClient& client, int32_t mode, const PreviewView& view, int32_t turn) {
  uint32_t lightCount = 0;
  auto scene = tavik::test::MakePreviewScene(mode, &lightCount);
  scene->Level.Objects[0] = tavik::LevelObject{300, 200, 14, 65536, 0, 0};
  scene->Level.ObjectCount = 1;
  tavik::FillPreviewFromWorld(*client.Block, *scene, lightCount);
  PreviewView turned = view;
  turned.Angle += turn;
  tavik::test::SetPreviewView(*client.Block, turned);
  return true;
}

int Dump(const char* engine, const char* out, int32_t turn) {
  tavik::PreviewClient client;
  if (!tavik::CreatePreviewBlock(client) || !tavik::StartPreviewEngine(client, engine)) {
    std::fprintf(stderr, "preview_frames: cannot make the block or start %s\n", engine);
    tavik::DestroyPreviewBlock(client);
    return 1;
  }
  std::FILE* file = std::fopen(out, "wb");
  int result = file != nullptr ? 0 : 1;
  for (int32_t mode = 0; mode < 3 && result == 0; ++mode) {
    for (const PreviewView& view : kViews) {
      Fill(client, mode, view, turn);
      if (tavik::RenderPreviewFrameOnce(client, kTimeoutMs) != PreviewWait::FrameDone) {
        std::fprintf(stderr, "preview_frames: no frame for mode %d (engine exit code %d)\n", mode,
                     client.EngineExitCode);
        result = 1;
        break;
      }
      std::fwrite(client.Block->Frame, sizeof(client.Block->Frame), 1, file);
    }
  }
  if (file != nullptr) std::fclose(file);
  tavik::RequestPreviewQuit(client);
  if (result == 0 && (!tavik::WaitForPreviewEngineExit(client, kTimeoutMs) || client.EngineExitCode != 0)) {
    std::fprintf(stderr, "preview_frames: the engine did not end with 0 after the quit (%d)\n", client.EngineExitCode);
    result = 1;
  }
  tavik::DestroyPreviewBlock(client);
  return result;
}

int Serve(const char* engine) {
  tavik::PreviewClient client;
  if (!tavik::CreatePreviewBlock(client) || !tavik::StartPreviewEngine(client, engine)) return 1;
  Fill(client, 1, kViews[0], 0);
  if (tavik::RenderPreviewFrameOnce(client, kTimeoutMs) != PreviewWait::FrameDone) return 1;
  std::printf("engine %d\n", client.Engine);
  std::fflush(stdout);
  while (std::fgetc(stdin) != EOF) {
  }
  // Gone without a quit and without killing the engine: the engine must notice the editor's end by itself.
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "dump") == 0) {
    int32_t turn = argc >= 6 && std::strcmp(argv[4], "--turn") == 0 ? std::atoi(argv[5]) : 0;
    return Dump(argv[2], argv[3], turn);
  }
  if (argc >= 3 && std::strcmp(argv[1], "serve") == 0) return Serve(argv[2]);
  std::fprintf(stderr, "usage: preview_frames dump ENGINE OUT [--turn N] | serve ENGINE\n");
  return 2;
}
