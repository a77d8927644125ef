// Drawing the options screen over the game's picture, in the player's language.
#pragma once

#include "core/render_state.h"
#include "hud/hud_inputs.h"

namespace tavik {

void DrawOptionsScreen(FrameBuffer& frame, const HudInputs& w);

}  // namespace tavik
