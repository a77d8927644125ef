// The wall raycaster: camera choice, plane colours, textured wall columns and column records.
#pragma once

#include "app/world_state.h"

namespace tavik {

void SelectRenderCamera(WorldState& w);
void RenderView(WorldState& w);

}  // namespace tavik
