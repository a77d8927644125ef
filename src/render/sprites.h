// Billboard sprites.
#pragma once

#include "core/world_state.h"

namespace tavik {

void RenderSprites(WorldState& w, int32_t pass);
// Sprites behind glass, then the panes blended over them, then the sprites in front of the panes: RenderView's
// last three passes, with the sprites ordered and projected once.
void RenderSpritesAndPanes(WorldState& w);

}  // namespace tavik
