// The editor's side of the preview link: a block under a unique name, the engine as a child, frames on request.
#include "preview_client/preview_client.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "world/level_file.h"

namespace tavik {

namespace {

// Command sits in memory the engine process also uses, so each access in these functions is atomic
// through this reference. It needs a created block: c.Block is dereferenced unchecked.
std::atomic_ref<uint32_t> CommandWord(PreviewClient& c) { return std::atomic_ref<uint32_t>(c.Block->Command); }

// Engine is cleared once the end is seen, so later calls answer true without asking about a
// process id that is no longer this child's.
bool EngineHasEnded(PreviewClient& c, bool wait) {
  if (c.Engine == 0) return true;
  if (!ChildHasEnded(c.Engine, wait, c.EngineExitCode)) return false;
  c.Engine = 0;
  return true;
}

void PauseBriefly() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

bool CreatePreviewBlock(PreviewClient& c, uint32_t size) {
  // The words set below are written whatever the size, so a size that stops short of Grid is
  // refused before a block is created.
  if (size < offsetof(PreviewBlock, Grid) || !CreateEditorBlock(c.Shared, size)) return false;
  c.Block = static_cast<PreviewBlock*>(c.Shared.View);
  PreviewBlock& b = *c.Block;
  b.Magic = kPreviewMagic;
  b.Version = kPreviewVersion;
  b.EditorProcessId = EditorProcessId();
  b.TextureGeneration = 0xFFFFFFFF;
  const LightingSettings defaults;
  b.LightingMode = static_cast<uint32_t>(defaults.Mode);
  b.Ambient = static_cast<uint32_t>(defaults.Ambient);
  b.FlashlightOn = static_cast<uint32_t>(defaults.FlashlightOn);
  b.FlashlightRange = static_cast<uint32_t>(defaults.FlashlightRange);
  b.FlashlightIntensity = static_cast<uint32_t>(defaults.FlashlightIntensity);
  b.FlashlightHalfAngle = static_cast<uint32_t>(defaults.FlashlightHalfAngle);
  // A shorter block may have no memory behind Lightmap, and filling it would write past the
  // mapping.
  if (size >= kPreviewBlockSize) {
    for (uint32_t& colour : b.Lightmap) colour = kDefaultLightmapColour;
  }
  return true;
}

bool PreviewNameFits(const char* name) {
  if (name == nullptr) return false;
  size_t length = std::strlen(name);
  return length <= static_cast<size_t>(kMaxPreviewNameLength) && std::strchr(name, '"') == nullptr;
}

bool StartPreviewEngine(PreviewClient& c, const char* enginePath, const char* nameOverride) {
  // Engine holds the only handle on the child; a second start would lose the first one, which
  // could then be neither awaited nor killed. An engine that ended by itself still counts until a
  // wait has noticed it.
  if (c.Engine != 0) return false;
  const char* name = nameOverride != nullptr ? nameOverride : c.Shared.Name;
  // A name the engine's command line cannot carry whole would reach it as another block's name or as none.
  if (!PreviewNameFits(name)) return false;
  // sizeof counts the prefix's closing zero, so the longest accepted name fits without being cut.
  char argument[sizeof(kPreviewArgumentPrefix) + kMaxPreviewNameLength];
  std::snprintf(argument, sizeof(argument), "%s%s", kPreviewArgumentPrefix, name);
  c.Engine = StartChildProcess(enginePath, argument);
  c.EngineExitCode = -1;
  return c.Engine != 0;
}

void RequestPreviewFrame(PreviewClient& c) {
  // The exchange also overwrites the FrameDone of the previous frame, which the next wait would
  // otherwise take for its answer. Inputs go into the block before this call.
  CommandWord(c).exchange(static_cast<uint32_t>(PreviewCommand::RenderRequest), std::memory_order_seq_cst);
}

// Command is looked at before the clock, so a timeout of 0 still checks the command and the child
// once before it gives TimedOut.
PreviewWait WaitForPreviewFrame(PreviewClient& c, int32_t timeoutMilliseconds) {
  const uint64_t start = SteadyNanoseconds();
  const uint64_t limit = static_cast<uint64_t>(timeoutMilliseconds) * 1000000ull;
  uint64_t nextEngineCheck = 0;
  for (uint32_t spins = 0;; ++spins) {
    // Acquire keeps the caller's reads of the frame from moving ahead of the load that saw it
    // finished.
    if (CommandWord(c).load(std::memory_order_acquire) == static_cast<uint32_t>(PreviewCommand::FrameDone)) {
      return PreviewWait::FrameDone;
    }
    // Spinning sees the answer within a fraction of a microsecond; the clock and the child are looked at less often.
    if ((spins & 255) != 0) {
      PauseBriefly();
      continue;
    }
    uint64_t elapsed = SteadyNanoseconds() - start;
    if (elapsed >= nextEngineCheck) {
      if (EngineHasEnded(c, false)) return PreviewWait::EngineEnded;
      // The child is asked at most about once a millisecond: after a check at 3000000 ns, the next
      // comes at 4000000 ns or later.
      nextEngineCheck = elapsed + 1000000ull;
    }
    if (elapsed >= limit) return PreviewWait::TimedOut;
    // A frame takes well under a few milliseconds; past that, stop burning a core while waiting.
    if (elapsed > 5000000ull) SleepMicroseconds(100);
  }
}

PreviewWait RenderPreviewFrameOnce(PreviewClient& c, int32_t timeoutMilliseconds) {
  RequestPreviewFrame(c);
  return WaitForPreviewFrame(c, timeoutMilliseconds);
}

void RequestPreviewQuit(PreviewClient& c) {
  // There is one command word and no queue, so this replaces a render request the engine has not
  // yet taken.
  CommandWord(c).exchange(static_cast<uint32_t>(PreviewCommand::Quit), std::memory_order_seq_cst);
}

bool WaitForPreviewEngineExit(PreviewClient& c, int32_t timeoutMilliseconds) {
  const uint64_t start = SteadyNanoseconds();
  const uint64_t limit = static_cast<uint64_t>(timeoutMilliseconds) * 1000000ull;
  while (!EngineHasEnded(c, false)) {
    if (SteadyNanoseconds() - start >= limit) return false;
    SleepMicroseconds(200);
  }
  return true;
}

void DestroyPreviewBlock(PreviewClient& c) {
  // For an orderly end, call RequestPreviewQuit and WaitForPreviewEngineExit first; Engine is then
  // 0 and nothing is killed here.
  if (c.Engine != 0) {
    KillChild(c.Engine);
    c.Engine = 0;
  }
  DestroyEditorBlock(c.Shared);
  c.Block = nullptr;
}

// Writes well past the header, so the block must have its full size, and no frame may be in
// progress.
void FillPreviewFromWorld(PreviewBlock& block, const WorldState& w, uint32_t lightCount) {
  block.CameraX = static_cast<uint32_t>(w.Player.X);
  block.CameraY = static_cast<uint32_t>(w.Player.Y);
  block.CameraAngle = static_cast<uint32_t>(w.Player.Angle);
  block.CeilingColour = w.Level.CeilingColour;
  block.FloorColour = w.Level.FloorColour;
  block.ObjectCount = static_cast<uint32_t>(w.Level.ObjectCount);
  std::memcpy(block.Grid, w.Level.Grid, sizeof(block.Grid));
  std::memcpy(block.Objects, w.Level.Objects, sizeof(block.Objects));
  const LightingSettings& s = w.Lighting.Settings;
  block.LightingMode = static_cast<uint32_t>(s.Mode);
  block.Ambient = static_cast<uint32_t>(s.Ambient);
  block.FlashlightOn = static_cast<uint32_t>(s.FlashlightOn);
  block.FlashlightRange = static_cast<uint32_t>(s.FlashlightRange);
  block.FlashlightIntensity = static_cast<uint32_t>(s.FlashlightIntensity);
  block.FlashlightHalfAngle = static_cast<uint32_t>(s.FlashlightHalfAngle);
  block.LightCount = lightCount;
  // Cleared first so that lights of an earlier, fuller level do not linger behind the new ones.
  std::memset(block.Lights, 0, sizeof(block.Lights));
  for (uint32_t i = 0; i < lightCount && i < static_cast<uint32_t>(kMaxLevelLights); ++i) {
    // World slot 0 is left out: with a lightCount of 2, slots 1 and 2 become Lights[0] and
    // Lights[1].
    block.Lights[i] = w.Lighting.Slots[i + 1];
  }
  std::memcpy(block.Lightmap, w.Lighting.Lightmap, sizeof(block.Lightmap));
}

void FillPreviewTextures(PreviewBlock& block, const TextureBank& bank, uint32_t generation) {
  for (int32_t slot = 0; slot < kTextureSlots; ++slot) {
    std::memcpy(block.Textures[slot], bank.Slots[slot].Texels, sizeof(block.Textures[slot]));
  }
  // Must differ from 0xFFFFFFFF, which stands for the generated textures. This is a plain write,
  // so the request that follows is what publishes it together with the texels.
  block.TextureGeneration = generation;
}

bool FillPreviewFromLevelFile(PreviewBlock& block, WorldState& scratch, const char* path, LoadReport* report) {
  // A refused file returns before anything is installed, so the block keeps the level it had.
  if (!ReadLevelFile(scratch.Staging, path, -1, -1, 0, report)) return false;
  uint32_t lightCount = static_cast<uint32_t>(scratch.Staging.LightCount);
  InstallStagedLevel(scratch);
  FillPreviewFromWorld(block, scratch, lightCount);
  return true;
}

}  // namespace tavik
