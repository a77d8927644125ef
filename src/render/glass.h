// Glass panes.
#pragma once

#include "core/render_state.h"
#include "core/world_records.h"

namespace tavik {

// The panes the column records hold, blended over the frame with the glass texture.
void RenderGlass(FrameBuffer& frame, const ColumnBuffers& columns, const TextureBank& textures);

}  // namespace tavik
