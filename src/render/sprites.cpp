// Billboard sprites.
#include "render/sprites.h"

namespace tavik {

void RenderSprites(WorldState&, int32_t) {}

}  // namespace tavik
