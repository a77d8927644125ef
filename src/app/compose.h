// Frame composition in its fixed order, presentation and the frame counter.
#pragma once

#include "core/world_state.h"
#include "hud/hud_inputs.h"
#include "render/render_inputs.h"

namespace tavik {

void ComposeFrame(WorldState& w);
// The frame's two const views of the world, the one place they are built: what the 3D view reads and what the HUD
// reads. Tests and tools that draw a world's frame as the game does take them from here.
RenderInputs RenderInputsOf(const WorldState& w);
HudInputs HudInputsOf(const WorldState& w);
void PresentFrame(WorldState& w);

}  // namespace tavik
