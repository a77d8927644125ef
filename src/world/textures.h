// The texture bank: generated textures and sprites, and the index of their opaque rows (the pack is texture_pack.h).
#pragma once

#include "core/world_records.h"

namespace tavik {

void BuildDefaultTextures(TextureBank& bank);
void BuildDefaultSprites(TextureBank& bank);
// Works out every slot's OpaqueRows again from its texels; called wherever texels change.
void IndexOpaqueRows(TextureBank& bank);

}  // namespace tavik
