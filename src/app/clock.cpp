// The fixed-step 60 Hz clock: counter readings become whole game ticks.
#include "app/clock.h"

#include "app/sound_effects.h"
#include "sim/game_tick.h"

namespace tavik {

namespace {

constexpr int32_t kTicksPerSecond = 60;
constexpr int32_t kMaxTicksPerFrame = 8;

void DiscardTime(ClockState& clock) {
  clock.Accumulator = 0;
  clock.ResetRequested = 0;
}

}  // namespace

void ApplyShellRequests(WorldState& w, const ShellRequests& asks) {
  if (asks.ResetClock) w.Clock.ResetRequested = 1;
  if (asks.Quit) w.Shell.Running = 0;
  // The tick has already happened: its sounds start now, never in its place.
  if (asks.Sounds != 0) PlaySoundCues(asks.Sounds);
}

void ResetClock(WorldState& w) {
  w.Clock.Frequency = PerformanceCounterFrequency();
  w.Clock.LastCounter = ReadPerformanceCounter();
  DiscardTime(w.Clock);
}

void AdvanceClock(WorldState& w) {
  const uint64_t now = ReadPerformanceCounter();
  const uint64_t elapsed = now - w.Clock.LastCounter;
  w.Clock.LastCounter = now;
  AccumulateTicks(w, elapsed);
}

uint32_t MillisecondsToNextTick(const WorldState& w) {
  const ClockState& clock = w.Clock;
  if (clock.Frequency == 0 || clock.Accumulator >= clock.Frequency) return 1;
  // The accumulator counts sixtieths of a count: what is missing, in counts, then in milliseconds.
  const uint64_t missing = clock.Frequency - clock.Accumulator;
  const uint64_t sixtyThousandths = clock.Frequency * kTicksPerSecond;
  const uint64_t milliseconds = (missing * 1000 + sixtyThousandths - 1) / sixtyThousandths;
  return milliseconds < 1 ? 1 : static_cast<uint32_t>(milliseconds);
}

void AccumulateTicks(WorldState& w, uint64_t elapsed) {
  ClockState& clock = w.Clock;
  // A stalled frame (or a counter that went backwards and wrapped) costs its time, not a burst of ticks.
  if (clock.ResetRequested != 0 || elapsed > (clock.Frequency >> 2)) {
    DiscardTime(clock);
    return;
  }
  clock.Accumulator += elapsed * kTicksPerSecond;
  for (int32_t tick = 0; tick < kMaxTicksPerFrame; ++tick) {
    if (clock.Accumulator < clock.Frequency) return;
    clock.Accumulator -= clock.Frequency;
    ApplyShellRequests(w, GameTick(w));
    if (clock.ResetRequested != 0) break;
  }
  DiscardTime(clock);
}

}  // namespace tavik
