// The wall raycaster: plane colours, textured wall columns and column records, from the camera the caller chose.
#pragma once

#include "render/render_inputs.h"
#include "render/wall_spans.h"

namespace tavik {

// Draws the 3D view of what v holds from camera into frame and writes the column records; the lighting's viewer
// (the flashlight's) is the same camera.
void RenderView(FrameBuffer& frame, ColumnBuffers& columns, const RenderInputs& v, const RenderCamera& camera);

// The steps of RenderView, for tools and benchmarks that replay a frame's own records.
// The two plane colours under the light of the camera's cell.
void PlaneColours(const RenderInputs& v, const RenderCamera& camera, uint32_t& upper, uint32_t& lower);
// Casts each distinct ray once, writes the column records and fills spans (320 at most); returns their count.
int32_t CastWallSpans(const RenderInputs& v, ColumnBuffers& columns, const RenderCamera& camera, WallSpan* spans);

}  // namespace tavik
