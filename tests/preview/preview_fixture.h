// Scenes for the preview link built in code, the frame the engine draws in-process for them, and a block filled
// from the same inputs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "app/compose.h"
#include "core/world_state.h"
#include "hud/scene_overlay.h"
#include "preview/preview_block.h"
#include "render/lighting.h"
#include "render/raycaster.h"
#include "render/view_tables.h"
#include "sim/lights.h"
#include "sim/scene.h"
#include "world/level.h"
#include "world/lights.h"
#include "world/textures.h"

namespace tavik::test {

// What a preview request asks for beyond the level: camera, light animation tick, overlay and fade.
struct PreviewView {
  int32_t X = 160;
  int32_t Y = 160;
  int32_t Angle = 0;
  uint32_t Tick = 1;
  uint32_t SceneOverlay = 0;
  uint32_t Fade = 0;
  const char* OverlayText = "";
};

// The built-in level with a coloured lightmap and a few lights, in the given lighting mode; the engine's tables
// and generated textures are built, as the preview's attach builds them.
inline std::unique_ptr<WorldState> MakePreviewScene(int32_t mode, uint32_t* lightCount) {
  auto w = std::make_unique<WorldState>();
  BuildViewTables(w->Tables);
  BuildDefaultTextures(w->Textures);
  BuildDefaultLevel(*w);
  LightingSettings settings;
  settings.Mode = mode;
  settings.FlashlightRange = 512;
  LightSource lights[3] = {};
  const int32_t positions[3][2] = {{300, 300}, {900, 700}, {1500, 1500}};
  for (int32_t i = 0; i < 3; ++i) {
    lights[i] = LightSource{positions[i][0],
                            positions[i][1],
                            400,
                            200,
                            200,
                            i == 1 ? 4 : 1,
                            kLightFlagOn | (i == 2 ? kLightFlagShadows | kLightFlagFlicker : 0u),
                            i == 0 ? 0xFFC080u : 0x80C0FFu,
                            0,
                            0};
  }
  uint32_t lightmap[kCellCount];
  for (int32_t i = 0; i < kCellCount; ++i) {
    lightmap[i] = (static_cast<uint32_t>((i * 7) & 0xFF) << 16) | (static_cast<uint32_t>((i * 3) & 0xFF) << 8) | 0x60;
  }
  ApplyLevelLighting(*w, settings, lights, 3, lightmap);
  *lightCount = 3;
  return w;
}

// The frame the game's own drawing gives for a world and a view: the light animation at the tick, the 3D view,
// and the scene overlay and fade when asked for.
inline void DrawReferenceFrame(WorldState& w, const PreviewView& view) {
  w.Player.X = view.X;
  w.Player.Y = view.Y;
  w.Player.Angle = view.Angle & kAngleMask;
  w.Lighting.LightTick = view.Tick - 1u;
  AnimateLights(w);
  RenderView(w.Frame, w.Columns, RenderInputs{w.Level, w.Lighting, w.Textures, w.Tables, w.Weapons.MuzzleFlashTimer},
             ViewCamera(w));
  if (view.SceneOverlay != 0) {
    w.Scene.SubtitleText = -1;
    if (view.OverlayText[0] != 0) {
      std::memset(&w.Level.Texts[0], 0, sizeof(SceneText));
      std::strncpy(w.Level.Texts[0].Bytes, view.OverlayText, kSceneTextSize - 1);
      w.Level.TextCount = 1;
      w.Scene.SubtitleText = 0;
    }
    DrawSceneOverlay(w.Frame, HudInputsOf(w));
    w.Scene.FadeLevel = static_cast<int32_t>(view.Fade);
    DrawSceneFade(w.Frame, HudInputsOf(w));
  }
}

// Puts the view's camera, tick and overlay into a block.
inline void SetPreviewView(PreviewBlock& b, const PreviewView& view) {
  b.CameraX = static_cast<uint32_t>(view.X);
  b.CameraY = static_cast<uint32_t>(view.Y);
  b.CameraAngle = static_cast<uint32_t>(view.Angle);
  b.AnimationTick = view.Tick;
  b.SceneOverlay = view.SceneOverlay;
  b.Fade = view.Fade;
  std::memset(&b.OverlayText, 0, sizeof(b.OverlayText));
  std::strncpy(b.OverlayText.Bytes, view.OverlayText, kSceneTextSize - 1);
}

// The first pixel where two frames differ, or -1 when they are identical.
inline int32_t FirstDifference(const uint32_t* a, const uint32_t* b) {
  for (int32_t i = 0; i < kPixelCount; ++i) {
    if (a[i] != b[i]) return i;
  }
  return -1;
}

inline ::testing::AssertionResult FramesEqual(const uint32_t* expected, const uint32_t* actual) {
  int32_t at = FirstDifference(expected, actual);
  if (at < 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "frames differ first at x " << at % kScreenWidth << ", y "
                                       << at / kScreenWidth << ": expected 0x" << std::hex << expected[at] << ", got 0x"
                                       << actual[at];
}

}  // namespace tavik::test
