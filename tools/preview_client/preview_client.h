// The editor's side of the preview link: a block under a unique name, the engine as a child, frames on request.
#pragma once

#include <cstdint>

#include "core/world_state.h"
#include "platform/preview_editor.h"
#include "preview/preview_block.h"
#include "world/level_file_report.h"

namespace tavik {

enum class PreviewWait : int32_t { FrameDone = 0, EngineEnded, TimedOut };

struct PreviewClient {
  EditorBlock Shared = {};        // Shared.Name follows "--preview:" on the engine's command line
  PreviewBlock* Block = nullptr;  // only the first Shared.Size bytes exist
  int32_t Engine = 0;             // the engine's process id; 0 while none runs
  int32_t EngineExitCode = -1;    // once the engine has ended: its exit code, or minus the signal that ended it
};

// Creates a new block of size bytes under a fresh name, readable and writable by this user only, all zero but
// Magic, Version, EditorProcessId (this process), TextureGeneration 0xFFFFFFFF (keep the generated textures) and
// the default lighting. A size below kPreviewBlockSize is only for testing the engine's refusal; then only the
// header may be touched.
bool CreatePreviewBlock(PreviewClient& c, uint32_t size = kPreviewBlockSize);
// Whether the engine's command line can carry this block name whole: at most kMaxPreviewNameLength characters
// and no '"'.
bool PreviewNameFits(const char* name);
// Starts enginePath as a child with the argument "--preview:" and the block's name (or nameOverride), in the
// current folder; false, starting nothing, for a name PreviewNameFits refuses. The header must be filled first:
// the engine reads it once, when it attaches.
bool StartPreviewEngine(PreviewClient& c, const char* enginePath, const char* nameOverride = nullptr);
// Sets Command to RenderRequest; the inputs must not change until the frame is done.
void RequestPreviewFrame(PreviewClient& c);
// Waits until Command reads FrameDone, the engine ends, or timeoutMilliseconds pass.
PreviewWait WaitForPreviewFrame(PreviewClient& c, int32_t timeoutMilliseconds);
// Requests a frame and waits for it.
PreviewWait RenderPreviewFrameOnce(PreviewClient& c, int32_t timeoutMilliseconds);
// Sets Command to Quit.
void RequestPreviewQuit(PreviewClient& c);
// Waits for the engine to end; true when it has, with its exit code in EngineExitCode.
bool WaitForPreviewEngineExit(PreviewClient& c, int32_t timeoutMilliseconds);
// Kills an engine that still runs, then unmaps and removes the block.
void DestroyPreviewBlock(PreviewClient& c);

// The level of a world built in code: camera at the player, colours, grid, objects, the lighting settings, light
// slots 1..lightCount and the lightmap. Textures and the header words are left as they are.
void FillPreviewFromWorld(PreviewBlock& block, const WorldState& w, uint32_t lightCount);
// All 16 slots of a texture bank, with the generation that tells the engine to take them.
void FillPreviewTextures(PreviewBlock& block, const TextureBank& bank, uint32_t generation);
// Reads a level file with the engine's own checks into scratch, installs it there and fills the block from it,
// camera at the level's start; false, with the reason in report, when the loader refuses the file.
bool FillPreviewFromLevelFile(PreviewBlock& block, WorldState& scratch, const char* path, LoadReport* report);

}  // namespace tavik
