// A test world's 3D view drawn as the game draws it: through the const view of its records that ComposeFrame builds.
#pragma once

#include "core/world_state.h"
#include "render/raycaster.h"
#include "render/render_inputs.h"

namespace tavik::test {

inline RenderInputs RenderInputsOf(const WorldState& w) {
  return RenderInputs{w.Level, w.Lighting, w.Textures, w.Tables, w.Weapons.MuzzleFlashTimer};
}

// Into w.Frame and w.Columns.
inline void RenderWorld(WorldState& w, const RenderCamera& camera) {
  RenderView(w.Frame, w.Columns, RenderInputsOf(w), camera);
}

}  // namespace tavik::test
