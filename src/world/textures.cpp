// The texture bank: generated textures and sprites, and the texture pack.
#include "world/textures.h"

namespace tavik {

void BuildDefaultTextures(WorldState&) {}

void BuildDefaultSprites(WorldState&) {}

bool LoadTexturePack(WorldState&) { return false; }

}  // namespace tavik
