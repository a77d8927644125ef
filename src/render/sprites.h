// Billboard sprites.
#pragma once

#include "core/world_state.h"

namespace tavik {

// One pass of the sprites seen from camera: 1 behind the panes (and where there are none), 2 in front of them.
void RenderSprites(WorldState& w, const RenderCamera& camera, int32_t pass);
// Sprites behind glass, then the panes blended over them, then the sprites in front of the panes: RenderView's
// last three passes, with the sprites ordered and projected once.
void RenderSpritesAndPanes(WorldState& w, const RenderCamera& camera);
// The level's objects in drawing order from camera, farthest first, into order; returns how many. Each object's
// SortKey is left holding its squared distance, which level files may read back.
int32_t SortSprites(WorldState& w, const RenderCamera& camera, int32_t (&order)[kMaxObjects]);

}  // namespace tavik
