// The wall raycaster: camera choice, plane colours, textured wall columns and column records.
#pragma once

#include "core/world_state.h"
#include "render/wall_spans.h"

namespace tavik {

void SelectRenderCamera(WorldState& w);
void RenderView(WorldState& w);

// The steps of RenderView, for tools and benchmarks that replay a frame's own records.
// The two plane colours under the camera's light (after SelectRenderCamera).
void PlaneColours(WorldState& w, uint32_t& upper, uint32_t& lower);
// Casts each distinct ray once, writes the column records and fills spans (320 at most); returns their count.
int32_t CastWallSpans(WorldState& w, WallSpan* spans);

}  // namespace tavik
