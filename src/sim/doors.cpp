// Doors, switches and the use action.
#include "sim/doors.h"

namespace tavik {

void UseAction(WorldState&) {}

int32_t UsePromptAhead(const WorldState&) { return 0; }

}  // namespace tavik
