// The texture bank: generated textures and sprites, and the texture pack.
#pragma once

#include "app/world_state.h"

namespace tavik {

void BuildDefaultTextures(WorldState& w);
void BuildDefaultSprites(WorldState& w);
bool LoadTexturePack(WorldState& w);

}  // namespace tavik
