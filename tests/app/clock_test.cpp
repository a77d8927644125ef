// The fixed-step clock: ticks per elapsed time, the cap, the quarter-second discard and resets.
#include "app/clock.h"

#include <gtest/gtest.h>

#include "world_fixture.h"

namespace tavik {
namespace {

using test::Platform;
using test::WorldTest;

// 600 counts per second make one tick exactly 10 counts.
constexpr uint64_t kFrequency = 600;
// Every tick in free play counts this timer down first thing, so it tells how many ticks ran.
constexpr int32_t kTickProbe = 1000;

class ClockTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Platform().Frequency = kFrequency;
    Platform().Counter = 5000;
    ResetClock(W());
    W().Transition.CannotLoadTimer = kTickProbe;
  }
  int32_t TicksRun() const { return kTickProbe - world->Transition.CannotLoadTimer; }
};

TEST_F(ClockTest, ResetTakesFrequencyAndTimeBase) {
  W().Clock.Accumulator = 77;
  W().Clock.ResetRequested = 1;
  Platform().Counter = 123456;
  ResetClock(W());
  EXPECT_EQ(W().Clock.Frequency, kFrequency);
  EXPECT_EQ(W().Clock.LastCounter, 123456u);
  EXPECT_EQ(W().Clock.Accumulator, 0u);
  EXPECT_EQ(W().Clock.ResetRequested, 0);
}

struct ElapsedCase {
  const char* name;
  uint64_t frequency;
  uint64_t startAccumulator;
  uint64_t elapsed;
  int32_t ticks;
  uint64_t accumulatorAfter;
};

TEST_F(ClockTest, ElapsedTimeBecomesTicks) {
  const ElapsedCase cases[] = {
      {"nothing", kFrequency, 0, 0, 0, 0},
      {"just short of one tick", kFrequency, 0, 9, 0, 540},
      {"one tick", kFrequency, 0, 10, 1, 0},
      {"carried fraction completes a tick", kFrequency, 300, 5, 1, 0},
      {"7.5 ticks run 7 and keep half", kFrequency, 0, 75, 7, 300},
      {"8 ticks keep nothing", kFrequency, 0, 80, 8, 0},
      {"8.5 ticks run 8 and keep nothing", kFrequency, 0, 85, 8, 0},
      {"exactly a quarter second runs 8", kFrequency, 0, 150, 8, 0},
      {"over a quarter second runs none", kFrequency, 0, 151, 0, 0},
      {"over a quarter drops the carried fraction too", kFrequency, 500, 151, 0, 0},
      // 602 / 4 = 150.5: the quarter is rounded down, so 150 counts still run and 151 do not.
      {"rounded-down quarter accepted", 602, 0, 150, 8, 0},
      {"just past the rounded-down quarter", 602, 0, 151, 0, 0},
      {"a counter that went backwards", kFrequency, 0, ~uint64_t{0} - 4, 0, 0},
  };
  for (const ElapsedCase& c : cases) {
    SCOPED_TRACE(c.name);
    W().Clock.Frequency = c.frequency;
    W().Clock.Accumulator = c.startAccumulator;
    W().Transition.CannotLoadTimer = kTickProbe;
    AccumulateTicks(W(), c.elapsed);
    EXPECT_EQ(TicksRun(), c.ticks);
    EXPECT_EQ(W().Clock.Accumulator, c.accumulatorAfter);
    EXPECT_EQ(W().Clock.ResetRequested, 0);
  }
}

TEST_F(ClockTest, AdvanceReadsTheCounterAndAlwaysMovesItsBase) {
  Platform().Counter = 5075;
  AdvanceClock(W());
  EXPECT_EQ(TicksRun(), 7);
  EXPECT_EQ(W().Clock.LastCounter, 5075u);
  EXPECT_EQ(W().Clock.Accumulator, 300u);

  // A stall throws the time away but the next frame measures from the stalled reading.
  Platform().Counter = 9000;
  AdvanceClock(W());
  EXPECT_EQ(TicksRun(), 7);
  EXPECT_EQ(W().Clock.LastCounter, 9000u);
  Platform().Counter = 9010;
  AdvanceClock(W());
  EXPECT_EQ(TicksRun(), 8);

  // Backwards: a huge unsigned difference, discarded.
  Platform().Counter = 8000;
  AdvanceClock(W());
  EXPECT_EQ(TicksRun(), 8);
  EXPECT_EQ(W().Clock.LastCounter, 8000u);
  EXPECT_EQ(W().Clock.Accumulator, 0u);
}

TEST_F(ClockTest, ResetRequestedBetweenFramesCostsTheFrame) {
  W().Clock.Accumulator = 500;
  W().Clock.ResetRequested = 1;
  AccumulateTicks(W(), 50);
  EXPECT_EQ(TicksRun(), 0);
  EXPECT_EQ(W().Clock.Accumulator, 0u);
  EXPECT_EQ(W().Clock.ResetRequested, 0);
}

TEST_F(ClockTest, TickThatRequestsResetIsTheFramesLast) {
  // The first tick resumes from the pause menu, which asks for a reset; a second tick would be free play.
  W().Screen.Paused = 1;
  W().Input.MenuPressed[0] = 1;
  AccumulateTicks(W(), 55);
  EXPECT_EQ(W().Screen.Paused, 0);
  EXPECT_EQ(TicksRun(), 0);
  EXPECT_EQ(W().Clock.Accumulator, 0u);
  EXPECT_EQ(W().Clock.ResetRequested, 0);

  // The next frame starts from nothing carried.
  AccumulateTicks(W(), 15);
  EXPECT_EQ(TicksRun(), 1);
  EXPECT_EQ(W().Clock.Accumulator, 300u);
}

}  // namespace
}  // namespace tavik
