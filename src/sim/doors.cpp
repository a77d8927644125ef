// Doors, switches and the use action.
#include "sim/doors.h"

namespace tavik {

void UseAction(WorldState&) {}

}  // namespace tavik
