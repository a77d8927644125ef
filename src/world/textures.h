// The texture bank: generated textures and sprites, and the texture pack.
#pragma once

#include "core/world_state.h"

namespace tavik {

void BuildDefaultTextures(WorldState& w);
void BuildDefaultSprites(WorldState& w);
bool LoadTexturePack(WorldState& w);
// Works out every slot's OpaqueRows again from its texels; called wherever texels change.
void IndexOpaqueRows(TextureBank& bank);

}  // namespace tavik
