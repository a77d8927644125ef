// Filling the preview block from the model, and playing the scene with the engine's own interpreter.
#include "edit/model/edit_view.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/world_state.h"
#include "edit/model/bake.h"
#include "input/read_input.h"
#include "sim/scene.h"
#include "world/level_file.h"
#include "world/texture_pack.h"
#include "world/textures.h"

namespace tavik::edit {

namespace {

// Turns the edited level into what the preview shows. FillPreviewFromModel copies the model and
// view settings into a preview block, bringing values into range. For the scene, SceneAt loads the
// level into one private world, made on first use and shared by its calls, and plays it up to a
// tick; FillPreviewScene then lays the resulting pose over the block, so it must run after the
// model fill, which clears overlay and fade. The remaining functions find, load and install
// texture packs and spot objects whose sprite is blank.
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
  // Only the low four bits of a cell are kept, giving kinds 0 to 15.
  for (uint8_t& cell : b.Grid) cell &= 15;
  uint32_t objects = 0;
  for (const LevelObject& o : m.Objects) {
    if (objects >= static_cast<uint32_t>(kMaxObjects)) break;
    // Such objects are skipped, not clamped, so numbers in the block can differ from the model's:
    // if object 1 is skipped, object 2 takes place 1.
    if (o.Sprite > 15 || o.X < 0 || o.Y < 0 || o.X > 2047 || o.Y > 2047) continue;
    LevelObject copy = o;
    copy.Scale = static_cast<int32_t>(kObjectScaleRange.Clamp(o.Scale));
    b.Objects[objects++] = copy;
  }
  b.ObjectCount = objects;

  const uint32_t* s = m.Lighting;
  // A negative mode in the view means the level's own; zero or more overrides it.
  b.LightingMode = kLightingRanges[0].Clamp(view.Mode >= 0 ? view.Mode : s[0]);
  b.Ambient = kLightingRanges[1].Clamp(s[1]);
  // Three states: negative follows the level, zero forces the light off, anything else forces it
  // on.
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
    // Types other than 0, 1 and 4 are shown as type 0.
    if (c.Type != 0 && c.Type != 1 && c.Type != 4) c.Type = 0;
    c.Flags &= 7;
    c.Colour &= 0xFFFFFF;
    b.Lights[lights++] = c;
  }
  b.LightCount = lights;
  // Reads the ambient value already clamped above, so it must stay after that line.
  const uint32_t flat = AmbientColour(static_cast<int32_t>(b.Ambient));
  for (int32_t i = 0; i < kCellCount; ++i) b.Lightmap[i] = view.UseFlatLightmap ? flat : (m.Lightmap[i] & 0xFFFFFF);
  b.AnimationTick = view.Tick;
  b.SceneOverlay = 0;
  b.Fade = 0;
}

// Plays the scene from its beginning on every call, so a later tick costs more steps and nothing
// carries over from the previous call's position. On failure the pose is left alone and the error
// is set.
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
  // The staged level must be installed before the scene starts, as the scene runs on the world's
  // installed level.
  InstallStagedLevel(w);
  StartScene(w);
  // Tick 0 gives the state right after the start. The loop ends early once the scene is over.
  for (uint32_t t = 0; t < tick && w.Scene.Active != 0; ++t) StepScene(w);
  pose.Active = w.Scene.Active != 0;
  pose.X = w.Scene.CameraX;
  pose.Y = w.Scene.CameraY;
  pose.Angle = w.Scene.CameraAngle & kAngleMask;
  pose.Fade = w.Scene.FadeLevel;
  pose.Subtitle = SceneText{};
  // The subtitle stays blank once the scene has ended or when its number lies outside the level's
  // texts.
  if (pose.Active && w.Scene.SubtitleText >= 0 && w.Scene.SubtitleText < w.Level.TextCount) {
    pose.Subtitle = w.Level.Texts[w.Scene.SubtitleText];
  }
  return true;
}

// The latest finish of any event plus one, or 0 without events. The last event need not finish
// last: one at 10 that lasts 50 outlives an end at 40, giving 61.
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
  // Limited while still signed, since a negative fade would become a huge unsigned number.
  b.Fade = static_cast<uint32_t>(pose.Fade < 0 ? 0 : pose.Fade > 16 ? 16 : pose.Fade);
}

std::string GameTexturePackPath(const std::string& levelPath) {
  return (std::filesystem::path(GameFolderOf(levelPath)) / "assets" / "textures" / "texturepack.bin").string();
}

// Generated textures are built first, as the fallback. False with an empty note means no pack was
// found; false with a note means one was refused.
bool LoadLevelTextures(WorldState& w, const std::string& levelPath, std::string& note) {
  note.clear();
  BuildDefaultTextures(w.Textures);
  // The game's own pack for the level first, so the view shows what the game will; then one beside the level.
  std::filesystem::path folder = std::filesystem::path(levelPath).parent_path();
  std::filesystem::path pack = GameTexturePackPath(levelPath);
  // With an error code, exists does not throw; a path that cannot be examined counts as absent.
  std::error_code error;
  if (!std::filesystem::exists(pack, error))
    pack = (folder.empty() ? std::filesystem::path(".") : folder) / "textures" / "texturepack.bin";
  // Only existence picks the pack: if the game's own is there but refused, the one beside the
  // level is not tried.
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

// A slot is empty when all its texels have the key colour in their low 24 bits; the top byte is
// ignored.
std::vector<int32_t> EmptySpriteSlots(const TextureBank& bank) {
  std::vector<int32_t> empty;
  for (int32_t slot = 0; slot < kTextureSlots; ++slot) {
    bool blank = true;
    for (uint32_t texel : bank.Slots[slot].Texels) blank = blank && (texel & 0xFFFFFF) == kKeyColour;
    if (blank) empty.push_back(slot);
  }
  return empty;
}

std::vector<int32_t> InvisibleObjects(const LevelModel& m, const TextureBank& bank) {
  const std::vector<int32_t> empty = EmptySpriteSlots(bank);
  std::vector<int32_t> invisible;
  for (size_t i = 0; i < m.Objects.size(); ++i) {
    const auto slot = static_cast<int32_t>(m.Objects[i].Sprite & 15);
    // Slot 0 is never reported, even when it is blank.
    if (slot != 0 && std::find(empty.begin(), empty.end(), slot) != empty.end())
      invisible.push_back(static_cast<int32_t>(i));
  }
  return invisible;
}

// Returns the first pack that is a regular file and passes the check, or an empty string. The
// scratch world lends only its pack staging.
std::string FindSampleTexturePack(WorldState& scratch, const std::string& enginePath) {
  std::error_code error;
  const std::filesystem::path engine = std::filesystem::absolute(enginePath, error).parent_path();
  // In order of preference: beside the engine, one folder above it, then the current folder.
  const std::filesystem::path candidates[] = {engine / "assets", engine.parent_path() / "assets",
                                              std::filesystem::current_path(error) / "assets"};
  for (const std::filesystem::path& folder : candidates) {
    const std::filesystem::path pack = folder / "textures" / "texturepack.bin";
    PackReport report;
    if (std::filesystem::is_regular_file(pack, error) &&
        CheckTexturePackFile(scratch.PackStaging, pack.string().c_str(), &report))
      return pack.string();
  }
  return "";
}

// Copies a pack into the game folder of the level, and refuses when one is already there.
bool InstallTexturePack(const std::string& from, const std::string& levelPath, std::string& error) {
  const std::filesystem::path to = GameTexturePackPath(levelPath);
  std::error_code code;
  if (std::filesystem::exists(to, code)) {
    error = to.string() + " is there already; it is not replaced";
    return false;
  }
  std::string bytes, reason;
  // Eight bytes plus four for each texel of every slot; this is the limit handed to the read.
  constexpr size_t kPackLimit = 8 + size_t{kTextureSlots} * kTexelsPerTexture * 4;
  if (!input::ReadWholeFile(from, kPackLimit, "a texture pack", bytes, reason)) {
    error = reason;
    return false;
  }
  // Done after the read, so a source that cannot be read leaves no new folders behind.
  std::filesystem::create_directories(to.parent_path(), code);
  return WriteLevelBytes(to.string(), bytes, error);
}

}  // namespace tavik::edit
