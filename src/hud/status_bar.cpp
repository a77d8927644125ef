// Status bar, weapon view, damage border and death banner.
#include "hud/status_bar.h"

namespace tavik {

void DrawStatusBar(WorldState&) {}

}  // namespace tavik
