// The editor preview link over shared memory.
#include "preview/preview_link.h"

#include <cstring>

#include "hud/scene_overlay.h"
#include "render/lighting.h"
#include "render/raycaster.h"
#include "render/view_tables.h"
#include "sim/lights.h"
#include "sim/scene.h"
#include "world/level_file.h"
#include "world/lights.h"
#include "world/textures.h"

namespace tavik {

namespace {

constexpr uint32_t kMaxPosition = 2048;
constexpr uint64_t kMaxCellKind = 15;          // a bound of the form 2^n - 1, so that a mask tests it
constexpr uint32_t kMaxObjectScale = 1048576;  // 16.0 in 16.16
constexpr uint32_t kMaxFade = 16;

// The editor may write the block at any time; each input is read exactly once, so that the value checked is the
// value used.
uint32_t Take(const uint32_t& field) { return *static_cast<const volatile uint32_t*>(&field); }

// The OR of a buffer's 64-bit words: one mask test then checks a bound on every byte or entry at once, eight
// bytes a step, where a compare per entry cost a few microseconds of every frame.
uint64_t OrOfWords(const void* bytes, size_t size) {
  uint64_t all = 0;
  const auto* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    all |= word;
  }
  return all;
}

bool ObjectIsValid(const LevelObject& o) {
  return o.Sprite < kTextureSlots && static_cast<uint32_t>(o.X) < kMaxPosition &&
         static_cast<uint32_t>(o.Y) < kMaxPosition && static_cast<uint32_t>(o.Scale) <= kMaxObjectScale;
}

// Lights and lightmap are copied into the level staging before they are checked, so that what the lighting takes
// is exactly what passed.
bool InstallPreviewLighting(WorldState& w, const PreviewBlock& block) {
  LightBlock settings = {{Take(block.LightingMode), Take(block.Ambient), Take(block.FlashlightOn),
                          Take(block.FlashlightRange), Take(block.FlashlightIntensity), Take(block.FlashlightHalfAngle),
                          1, 0}};
  uint32_t lightCount = Take(block.LightCount);
  LevelStaging& s = w.Staging;
  std::memcpy(s.Lights, block.Lights, sizeof(s.Lights));
  if (!ValidateLightBlock(settings, s.Lights, lightCount)) return false;
  std::memcpy(s.Lightmap, block.Lightmap, sizeof(s.Lightmap));
  if ((OrOfWords(s.Lightmap, sizeof(s.Lightmap)) & 0xFF000000FF000000ull) != 0) return false;
  const uint32_t* v = settings.Values;
  LightingSettings installed = {static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
                                static_cast<int32_t>(v[3]), static_cast<int32_t>(v[4]), static_cast<int32_t>(v[5])};
  ApplyLevelLighting(w, installed, s.Lights, static_cast<int32_t>(lightCount), s.Lightmap);
  return true;
}

// Draws the letterbox, skip hint and subtitle, then the fade; false when the fade level is out of range, by which
// time the overlay is already in the frame but the frame is never delivered.
bool DrawPreviewOverlay(WorldState& w, const PreviewBlock& block) {
  SceneText text;
  std::memcpy(&text, &block.OverlayText, sizeof(text));
  text.Bytes[kSceneTextSize - 1] = 0;
  DrawSceneOverlay(w.Frame, text.Bytes[0] != 0 ? text.Bytes : nullptr);
  uint32_t fade = Take(block.Fade);
  if (fade > kMaxFade) return false;
  DrawFade(w.Frame, static_cast<int32_t>(fade));
  return true;
}

// An editor that ended without asking (a kill, a crash) cannot remove its block's name any more: the engine does,
// so that no block outlives both.
[[noreturn]] void EndPreviewCleanly(WorldState& w, bool editorGone) {
  if (editorGone) RemoveSharedBlockName(w.Preview.Mapping);
  UnmapSharedBlock(w.Preview.View, kPreviewBlockSize);
  w.Preview.View = nullptr;
  CloseProcessWatch(w.Preview.EditorProcess);
  w.Preview.EditorProcess = 0;
  CloseSharedBlock(w.Preview.Mapping);
  w.Preview.Mapping = 0;
  ExitProcessWith(kPreviewCleanExitCode);
}

}  // namespace

bool AttachPreview(WorldState& w, const char* name) {
  w.Preview.Mapping = OpenSharedBlock(name);
  if (w.Preview.Mapping == 0) return false;
  w.Preview.View = MapSharedBlock(w.Preview.Mapping, kPreviewBlockSize);
  if (w.Preview.View == nullptr) return false;
  const auto& block = *static_cast<const PreviewBlock*>(w.Preview.View);
  if (Take(block.Magic) != kPreviewMagic || Take(block.Version) != kPreviewVersion) return false;
  w.Preview.EditorProcess = WatchProcess(Take(block.EditorProcessId));
  if (w.Preview.EditorProcess == 0) return false;
  w.Preview.LastTextureGeneration = 0xFFFFFFFF;
  BuildViewTables(w.Tables);
  BuildDefaultTextures(w.Textures);
  return true;
}

bool RenderPreviewFrame(WorldState& w, PreviewBlock& block) {
  uint32_t cameraX = Take(block.CameraX);
  if (cameraX >= kMaxPosition) return false;
  uint32_t cameraY = Take(block.CameraY);
  if (cameraY >= kMaxPosition) return false;
  const RenderCamera camera{static_cast<int32_t>(cameraX), static_cast<int32_t>(cameraY),
                            static_cast<int32_t>(Take(block.CameraAngle) & kAngleMask)};

  w.Level.CeilingColour = Take(block.CeilingColour);
  w.Level.FloorColour = Take(block.FloorColour);

  uint32_t objectCount = Take(block.ObjectCount);
  if (objectCount > static_cast<uint32_t>(kMaxObjects)) return false;
  w.Level.ObjectCount = static_cast<int32_t>(objectCount);

  // Every cell is checked, seen or not: a kind the engine has no meaning for is refused wherever it stands.
  std::memcpy(w.Level.Grid, block.Grid, sizeof(w.Level.Grid));
  if ((OrOfWords(w.Level.Grid, sizeof(w.Level.Grid)) & ~(kMaxCellKind * 0x0101010101010101ull)) != 0) return false;

  // Records past the count are copied but never read, so they may hold anything.
  std::memcpy(w.Level.Objects, block.Objects, sizeof(w.Level.Objects));
  for (uint32_t i = 0; i < objectCount; ++i) {
    if (!ObjectIsValid(w.Level.Objects[i])) return false;
  }

  // The 1 MiB of textures is taken only when the editor says they changed; the portal texture is never the
  // editor's.
  uint32_t generation = Take(block.TextureGeneration);
  if (generation != w.Preview.LastTextureGeneration) {
    w.Preview.LastTextureGeneration = generation;
    for (int32_t slot = 0; slot < kTextureSlots; ++slot) {
      std::memcpy(w.Textures.Slots[slot].Texels, block.Textures[slot], sizeof(w.Textures.Slots[slot].Texels));
    }
    IndexOpaqueRows(w.Textures);
  }

  if (!InstallPreviewLighting(w, block)) return false;

  // AnimateLights counts the tick up first, so the lights show exactly the editor's tick.
  w.Lighting.LightTick = Take(block.AnimationTick) - 1u;
  AnimateLights(w);

  RenderView(w.Frame, w.Columns, RenderInputs{w.Level, w.Lighting, w.Textures, w.Tables, w.Weapons.MuzzleFlashTimer},
             camera);

  if (Take(block.SceneOverlay) != 0 && !DrawPreviewOverlay(w, block)) return false;

  std::memcpy(block.Frame, w.Frame.Pixels, sizeof(block.Frame));
  // The exchange is a full barrier: an editor that reads FrameDone finds the whole frame written.
  ExchangeSharedWord(&block.Command, static_cast<uint32_t>(PreviewCommand::FrameDone));
  return true;
}

void RunPreviewIfRequested(WorldState& w) {
  // A request the command line could not carry whole (too long, or cut by a '"') names some other block or
  // none: it ends here rather than starting the game.
  if (w.Argument.Dropped == DroppedArgument::PreviewRefused) ExitProcessWith(kPreviewFailureExitCode);
  if (std::strncmp(w.Argument.Text, kPreviewArgumentPrefix, kPreviewArgumentPrefixLength) != 0) return;
  if (!AttachPreview(w, w.Argument.Text + kPreviewArgumentPrefixLength)) ExitProcessWith(kPreviewFailureExitCode);
  auto& block = *static_cast<PreviewBlock*>(w.Preview.View);
  // Waiting polls every millisecond while the editor is busy, every 4 once it has asked nothing for half a second:
  // an editor at rest costs next to nothing, and its next request waits at most 4 ms.
  uint32_t idlePolls = 0;
  for (;;) {
    if (ProcessHasEnded(w.Preview.EditorProcess)) EndPreviewCleanly(w, true);
    // The compilers' own atomic load: the web build's standard library has no std::atomic_ref yet.
    uint32_t command = __atomic_load_n(&block.Command, __ATOMIC_ACQUIRE);
    if (command == static_cast<uint32_t>(PreviewCommand::Quit)) EndPreviewCleanly(w, false);
    if (command != static_cast<uint32_t>(PreviewCommand::RenderRequest)) {
      SleepMilliseconds(idlePolls < 500 ? 1 : 4);
      if (idlePolls < 500) ++idlePolls;
      continue;
    }
    idlePolls = 0;
    // No sleep after a frame: an editor asking back to back is served at once.
    if (!RenderPreviewFrame(w, block)) ExitProcessWith(kPreviewFailureExitCode);
  }
}

}  // namespace tavik
