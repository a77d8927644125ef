// Filling the preview block from the model, and playing the scene with the engine's own interpreter.
#include "edit/model/edit_view.h"

#include <cstring>
#include <filesystem>
#include <memory>

#include "core/world_state.h"
#include "edit/model/bake.h"
#include "sim/scene.h"
#include "world/level_file.h"
#include "world/texture_pack.h"
#include "world/textures.h"

namespace tavik::edit {

namespace {

WorldState& SceneWorld() {
  static std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
  return *world;
}

}  // namespace

void FillPreviewFromModel(PreviewBlock& b, const LevelModel& m, const ViewSettings& view) {
  b.CameraX = kMapPositionRange.Clamp(view.CameraX);
  b.CameraY = kMapPositionRange.Clamp(view.CameraY);
  b.CameraAngle = static_cast<uint32_t>(view.CameraAngle) & kAngleMask;
  b.CeilingColour = m.Ceiling & 0xFFFFFF;
  b.FloorColour = m.Floor & 0xFFFFFF;
  std::memcpy(b.Grid, m.Grid, sizeof(b.Grid));
  for (uint8_t& cell : b.Grid) cell &= 15;
  uint32_t objects = 0;
  for (const LevelObject& o : m.Objects) {
    if (objects >= static_cast<uint32_t>(kMaxObjects)) break;
    if (o.Sprite > 15 || o.X < 0 || o.Y < 0 || o.X > 2047 || o.Y > 2047) continue;
    LevelObject copy = o;
    copy.Scale = static_cast<int32_t>(kObjectScaleRange.Clamp(o.Scale));
    b.Objects[objects++] = copy;
  }
  b.ObjectCount = objects;

  const uint32_t* s = m.Lighting;
  b.LightingMode = kLightingRanges[0].Clamp(view.Mode >= 0 ? view.Mode : s[0]);
  b.Ambient = kLightingRanges[1].Clamp(s[1]);
  b.FlashlightOn = view.Flashlight >= 0 ? (view.Flashlight != 0 ? 1u : 0u) : kLightingRanges[2].Clamp(s[2]);
  b.FlashlightRange = kLightingRanges[3].Clamp(s[3]);
  b.FlashlightIntensity = kLightingRanges[4].Clamp(s[4]);
  b.FlashlightHalfAngle = kLightingRanges[5].Clamp(s[5]);
  uint32_t lights = 0;
  std::memset(b.Lights, 0, sizeof(b.Lights));
  for (const LightSource& l : m.Lights) {
    if (lights >= static_cast<uint32_t>(kMaxLevelLights)) break;
    LightSource c = l;
    // A negative field reads as the large unsigned value the file would hold, as the loader sees it.
    c.X = static_cast<int32_t>(kMapPositionRange.Clamp(static_cast<uint32_t>(l.X)));
    c.Y = static_cast<int32_t>(kMapPositionRange.Clamp(static_cast<uint32_t>(l.Y)));
    c.Radius = static_cast<int32_t>(kLightRadiusRange.Clamp(static_cast<uint32_t>(l.Radius)));
    c.BaseIntensity = static_cast<int32_t>(kIntensityRange.Clamp(static_cast<uint32_t>(l.BaseIntensity)));
    c.Intensity = static_cast<int32_t>(kIntensityRange.Clamp(static_cast<uint32_t>(l.Intensity)));
    if (c.Type != 0 && c.Type != 1 && c.Type != 4) c.Type = 0;
    c.Flags &= 7;
    c.Colour &= 0xFFFFFF;
    b.Lights[lights++] = c;
  }
  b.LightCount = lights;
  const uint32_t flat = AmbientColour(static_cast<int32_t>(b.Ambient));
  for (int32_t i = 0; i < kCellCount; ++i) b.Lightmap[i] = view.UseFlatLightmap ? flat : (m.Lightmap[i] & 0xFFFFFF);
  b.AnimationTick = view.Tick;
  b.SceneOverlay = 0;
  b.Fade = 0;
}

bool SceneAt(const LevelModel& m, uint32_t tick, ScenePose& pose, std::string& error) {
  WorldState& w = SceneWorld();
  LevelModel work = m;
  work.Version = SaveVersion(m, m.Version);
  LoadReport report;
  if (work.Events.empty()) {
    error = "the level has no scene";
    return false;
  }
  if (!StageLevelBytes(w, leveltext::Serialise(work), report)) {
    char words[256];
    DescribeLoadReport(report, words, sizeof(words));
    error = std::string("the scene plays once the level is valid: ") + words;
    return false;
  }
  InstallStagedLevel(w);
  StartScene(w);
  for (uint32_t t = 0; t < tick && w.Scene.Active != 0; ++t) StepScene(w);
  pose.Active = w.Scene.Active != 0;
  pose.X = w.Scene.CameraX;
  pose.Y = w.Scene.CameraY;
  pose.Angle = w.Scene.CameraAngle & kAngleMask;
  pose.Fade = w.Scene.FadeLevel;
  pose.Subtitle = SceneText{};
  if (pose.Active && w.Scene.SubtitleText >= 0 && w.Scene.SubtitleText < w.Level.TextCount) {
    pose.Subtitle = w.Level.Texts[w.Scene.SubtitleText];
  }
  return true;
}

uint32_t SceneLength(const LevelModel& m) {
  if (m.Events.empty()) return 0;
  uint32_t end = 0;
  for (const SceneEvent& e : m.Events) {
    uint32_t finish = e.Time + SceneEventDuration(e);
    if (finish > end) end = finish;
  }
  return end + 1;
}

void FillPreviewScene(PreviewBlock& b, const ScenePose& pose) {
  b.CameraX = kMapPositionRange.Clamp(pose.X);
  b.CameraY = kMapPositionRange.Clamp(pose.Y);
  b.CameraAngle = static_cast<uint32_t>(pose.Angle) & kAngleMask;
  b.SceneOverlay = pose.Active ? 1 : 0;
  std::memcpy(&b.OverlayText, &pose.Subtitle, sizeof(b.OverlayText));
  b.Fade = static_cast<uint32_t>(pose.Fade < 0 ? 0 : pose.Fade > 16 ? 16 : pose.Fade);
}

bool LoadLevelTextures(WorldState& w, const std::string& levelPath, std::string& note) {
  note.clear();
  BuildDefaultTextures(w.Textures);
  std::filesystem::path folder = std::filesystem::path(levelPath).parent_path();
  std::filesystem::path pack = (folder.empty() ? std::filesystem::path(".") : folder) / "textures" / "texturepack.bin";
  std::error_code error;
  if (!std::filesystem::exists(pack, error)) return false;
  PackReport report;
  if (!LoadTexturePackFile(w.Textures, w.PackStaging, pack.string().c_str(), &report)) {
    char words[256];
    DescribePackReport(report, words, sizeof(words));
    note = pack.string() + ": refused, the generated textures are shown: " + words;
    return false;
  }
  return true;
}

}  // namespace tavik::edit
