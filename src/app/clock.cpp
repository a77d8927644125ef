// The fixed-step 60 Hz clock: counter readings become whole game ticks.
#include "app/clock.h"

namespace tavik {

void ResetClock(WorldState&) {}

void AdvanceClock(WorldState&) {}

void AccumulateTicks(WorldState&, uint64_t) {}

}  // namespace tavik
