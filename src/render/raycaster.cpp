// The wall raycaster: camera choice, plane colours, textured wall columns and column records.
#include "render/raycaster.h"

namespace tavik {

void SelectRenderCamera(WorldState&) {}

void RenderView(WorldState&) {}

}  // namespace tavik
