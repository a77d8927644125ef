// A test world's 3D view drawn as the game draws it: through the const view of its records that ComposeFrame builds.
#pragma once

#include "app/compose.h"
#include "core/world_state.h"
#include "render/raycaster.h"

namespace tavik::test {

// Into w.Frame and w.Columns.
inline void RenderWorld(WorldState& w, const RenderCamera& camera) {
  RenderView(w.Frame, w.Columns, tavik::RenderInputsOf(w), camera);
}

}  // namespace tavik::test
