// The editor preview link over shared memory.
#pragma once

#include "core/world_state.h"
#include "preview/preview_block.h"

namespace tavik {

inline constexpr int32_t kPreviewCleanExitCode = 0;
inline constexpr int32_t kPreviewFailureExitCode = 2;

// Runs the whole preview and ends the process when the level argument asks for one; otherwise returns at once.
void RunPreviewIfRequested(WorldState& w);

// The attach: opens and maps the named block, checks its magic and version, watches the editor process, builds
// the view tables and the generated textures. false at the first failure, with nothing released.
bool AttachPreview(WorldState& w, const char* name);
// One render request: installs and checks the block's inputs, draws the frame into the block and answers
// FrameDone. false at the first invalid value, with the request left unanswered.
bool RenderPreviewFrame(WorldState& w, PreviewBlock& block);

}  // namespace tavik
