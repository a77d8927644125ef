// The real tavik in preview mode, driven through the editor-side client the way an editor drives it.
#pragma once

#include <gtest/gtest.h>

#include "preview_client/preview_client.h"
#include "preview_fixture.h"

namespace tavik::test {

// Generous: a sanitizer build of the engine on a busy machine is slow to start.
inline constexpr int32_t kEngineTimeoutMs = 20000;

struct EngineSession {
  PreviewClient Client;
  EngineSession() = default;
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;
  ~EngineSession() { DestroyPreviewBlock(Client); }

  PreviewBlock& Block() { return *Client.Block; }
  bool Create(uint32_t size = kPreviewBlockSize) { return CreatePreviewBlock(Client, size); }
  bool Start(const char* nameOverride = nullptr) { return StartPreviewEngine(Client, TAVIK_ENGINE_PATH, nameOverride); }
  PreviewWait Render() { return RenderPreviewFrameOnce(Client, kEngineTimeoutMs); }
  // The engine's exit code once it has ended, or -100 when it is still running after the time-out.
  int32_t ExitCode() { return WaitForPreviewEngineExit(Client, kEngineTimeoutMs) ? Client.EngineExitCode : -100; }
  int32_t QuitAndExitCode() {
    RequestPreviewQuit(Client);
    return ExitCode();
  }
};

// A block holding the lit test scene with two placed objects, ready for a request.
inline void FillSceneBlock(PreviewBlock& b, int32_t mode, const PreviewView& view = PreviewView{}) {
  uint32_t lightCount = 0;
  auto scene = MakePreviewScene(mode, &lightCount);
  scene->Level.Objects[0] = LevelObject{300, 200, 14, 65536, 0, 0};
  scene->Level.Objects[1] = LevelObject{420, 160, 11, 32768, 0, 0};
  scene->Level.ObjectCount = 2;
  FillPreviewFromWorld(b, *scene, lightCount);
  SetPreviewView(b, view);
}

}  // namespace tavik::test
