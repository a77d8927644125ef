// Player update: scenes hand-off, turning, use, 16.16 movement with sliding, step trigger.
#include "sim/player.h"

namespace tavik {

void UpdatePlayer(WorldState&) {}

int32_t CanStandAt(const WorldState&, int32_t, int32_t) { return 0; }

}  // namespace tavik
