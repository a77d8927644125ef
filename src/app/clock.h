// The fixed-step 60 Hz clock: counter readings become whole game ticks.
#pragma once

#include "app/world_state.h"

namespace tavik {

void ResetClock(WorldState& w);
void AdvanceClock(WorldState& w);
// Runs between 0 and 8 game ticks for this elapsed counter time.
void AccumulateTicks(WorldState& w, uint64_t elapsed);
// Whole milliseconds, rounded up, until the accumulator holds the next tick (1 to 17: one tick is 16.7 ms).
uint32_t MillisecondsToNextTick(const WorldState& w);

}  // namespace tavik
