// Glass panes.
#include "render/glass.h"

namespace tavik {

void RenderGlass(WorldState&) {}

}  // namespace tavik
