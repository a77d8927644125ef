// The fixed-step 60 Hz clock: counter readings become whole game ticks.
#pragma once

#include "core/world_state.h"
#include "sim/game_tick.h"

namespace tavik {

void ResetClock(WorldState& w);
// What a game tick asked of the shell, written into the clock and the shell records.
void ApplyShellRequests(WorldState& w, const ShellRequests& asks);
void AdvanceClock(WorldState& w);
// Runs between 0 and 8 game ticks for this elapsed counter time.
void AccumulateTicks(WorldState& w, uint64_t elapsed);
// Whole milliseconds, rounded up, until the accumulator holds the next tick (1 to 17: one tick is 16.7 ms).
uint32_t MillisecondsToNextTick(const WorldState& w);

}  // namespace tavik
