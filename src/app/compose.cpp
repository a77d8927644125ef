// Frame composition in its fixed order, presentation and the frame counter.
#include "app/compose.h"

namespace tavik {

void ComposeFrame(WorldState&) {}

void PresentFrame(WorldState&) {}

}  // namespace tavik
