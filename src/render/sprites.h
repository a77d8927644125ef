// Billboard sprites.
#pragma once

#include "render/render_inputs.h"

namespace tavik {

// One pass of the sprites seen from camera: 1 behind the panes (and where there are none), 2 in front of them.
void RenderSprites(FrameBuffer& frame, const ColumnBuffers& columns, const RenderInputs& v, const RenderCamera& camera,
                   int32_t pass);
// Sprites behind glass, then the panes blended over them, then the sprites in front of the panes: RenderView's
// last three passes, with the sprites ordered and projected once.
void RenderSpritesAndPanes(FrameBuffer& frame, const ColumnBuffers& columns, const RenderInputs& v,
                           const RenderCamera& camera);
// The level's objects in drawing order from camera, farthest first, into order; returns how many. keys[i] is object
// i's squared distance, the order's key; the objects' own SortKey stays what the level file says.
int32_t SortSprites(const LevelState& level, const RenderCamera& camera, int32_t (&order)[kMaxObjects],
                    uint32_t (&keys)[kMaxObjects]);

}  // namespace tavik
