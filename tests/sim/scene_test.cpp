// The scene interpreter tick by tick: tweens, waits, event order, subtitles and the end event.
#include "sim/scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scene_fixture.h"

namespace tavik {
namespace {

using test::Event;
using test::SceneTest;
using Type = SceneEventType;

constexpr uint16_t kLate = 1000;  // a time no test reaches, for the closing End

struct MoveCase {
  const char* name;
  int32_t fromX, fromY, toX, toY;
  uint32_t duration;
  std::vector<int32_t> xs, ys;  // camera after each tick following the event's tick
};

// Truncation toward zero: -100 over 3 is -33, -66, -100, and -1 over 2 stays put for a tick.
const MoveCase kMoves[] = {
    {"64 over 3, x up and y down 100", 100, 200, 164, 100, 3, {121, 142, 164}, {167, 134, 100}},
    {"-100 over 3 on x, none on y", 500, 300, 400, 300, 3, {467, 434, 400}, {300, 300, 300}},
    {"-1 over 2 truncates toward zero", 500, 500, 499, 501, 2, {500, 499}, {500, 501}},
    {"one tick", 100, 100, 900, 50, 1, {900}, {50}},
};

TEST_F(SceneTest, CameraMovesInAStraightLineAndReachesItsTargetOnTheLastTick) {
  for (const MoveCase& c : kMoves) {
    SCOPED_TRACE(c.name);
    Script({Event(0, Type::MoveCamera, static_cast<uint32_t>(c.toX), static_cast<uint32_t>(c.toY), c.duration),
            Event(kLate, Type::End)});
    W().Player.X = c.fromX;
    W().Player.Y = c.fromY;
    StartAndStep(1);
    // The tween starts in the event's tick but first moves the camera in the next one.
    EXPECT_EQ(S().CameraX, c.fromX);
    EXPECT_EQ(S().CameraY, c.fromY);
    for (size_t k = 0; k < c.xs.size(); ++k) {
      Step(1);
      EXPECT_EQ(S().CameraX, c.xs[k]) << "tick " << k + 1;
      EXPECT_EQ(S().CameraY, c.ys[k]) << "tick " << k + 1;
    }
    EXPECT_EQ(S().MoveDuration, 0u);
    Step(3);
    EXPECT_EQ(S().CameraX, c.toX);
    EXPECT_EQ(S().CameraY, c.toY);
  }
}

struct TurnCase {
  const char* name;
  int32_t from, to;
  uint32_t duration;
  int32_t delta;
  std::vector<int32_t> angles;
};

const TurnCase kTurns[] = {
    {"500 to 10 forward through 0", 500, 10, 4, 22, {505, 511, 4, 10}},
    {"10 to 500 backward through 0", 10, 500, 2, -22, {511, 500}},
    {"0 to 256 goes backward", 0, 256, 2, -256, {384, 256}},
    {"256 to 0 goes backward too", 256, 0, 2, -256, {128, 0}},
    {"100 to 355 forward", 100, 355, 3, 255, {185, 270, 355}},
};

TEST_F(SceneTest, CameraTurnsTheShorterWay) {
  for (const TurnCase& c : kTurns) {
    SCOPED_TRACE(c.name);
    Script({Event(0, Type::TurnCamera, static_cast<uint32_t>(c.to), c.duration), Event(kLate, Type::End)});
    W().Player.Angle = c.from;
    StartAndStep(1);
    EXPECT_EQ(S().TurnDelta, c.delta);
    EXPECT_EQ(S().CameraAngle, c.from);
    for (size_t k = 0; k < c.angles.size(); ++k) {
      Step(1);
      EXPECT_EQ(S().CameraAngle, c.angles[k]) << "tick " << k + 1;
    }
    EXPECT_EQ(S().TurnDuration, 0u);
  }
}

struct FadeCase {
  const char* name;
  std::vector<SceneEvent> script;
  std::vector<int32_t> levels;  // darkness after each tick, the first being the tick of the first event
};

const FadeCase kFades[] = {
    {"0 to 16 over 5", {Event(0, Type::Fade, 16, 5)}, {0, 3, 6, 9, 12, 16, 16}},
    {"16 to 0 over 3 truncates toward zero",
     {Event(0, Type::Fade, 16, 0), Event(0, Type::Fade, 0, 3)},
     {16, 11, 6, 0, 0}},
    {"a second fade cuts the first short",
     {Event(0, Type::Fade, 16, 5), Event(2, Type::Fade, 0, 2)},
     {0, 3, 6, 3, 0, 0, 0}},
    {"a zero-length fade jumps in its own tick",
     {Event(0, Type::Fade, 16, 5), Event(2, Type::Fade, 10, 0)},
     {0, 3, 10, 10, 10}},
};

TEST_F(SceneTest, DarknessFadesInAStraightLine) {
  for (const FadeCase& c : kFades) {
    SCOPED_TRACE(c.name);
    std::vector<SceneEvent> events = c.script;
    events.push_back(Event(kLate, Type::End));
    Script(events);
    ASSERT_TRUE(StartScene(W()));
    for (size_t k = 0; k < c.levels.size(); ++k) {
      Step(1);
      EXPECT_EQ(S().FadeLevel, c.levels[k]) << "tick " << k;
    }
  }
}

TEST_F(SceneTest, ALaterMoveStartsFromWhereTheCameraIs) {
  W().Player.X = 100;
  W().Player.Y = 100;
  Script({Event(0, Type::MoveCamera, 160, 100, 4), Event(2, Type::MoveCamera, 100, 100, 2), Event(kLate, Type::End)});
  StartAndStep(3);
  EXPECT_EQ(S().CameraX, 130);
  EXPECT_EQ(S().MoveFromX, 130);
  Step(1);
  EXPECT_EQ(S().CameraX, 115);
  Step(1);
  EXPECT_EQ(S().CameraX, 100);
  Step(5);
  EXPECT_EQ(S().CameraX, 100);
}

TEST_F(SceneTest, ZeroDurationsJumpInTheEventsOwnTick) {
  Script({Event(0, Type::MoveCamera, 300, 400, 0), Event(0, Type::TurnCamera, 200, 0), Event(0, Type::Fade, 12, 0),
          Event(kLate, Type::End)});
  StartAndStep(1);
  EXPECT_EQ(S().CameraX, 300);
  EXPECT_EQ(S().CameraY, 400);
  EXPECT_EQ(S().CameraAngle, 200);
  EXPECT_EQ(S().FadeLevel, 12);
  EXPECT_EQ(S().MoveDuration, 0u);
  EXPECT_EQ(S().TurnDuration, 0u);
  EXPECT_EQ(S().FadeDuration, 0u);
  Step(2);
  EXPECT_EQ(S().CameraX, 300);
  EXPECT_EQ(S().CameraAngle, 200);
  EXPECT_EQ(S().FadeLevel, 12);
}

// The tick (scene clock) in which text 1 appears, for scripts that show it after something else.
struct OrderCase {
  const char* name;
  std::vector<SceneEvent> script;
  uint32_t shownAt;
};

const OrderCase kOrders[] = {
    {"an early event waits for a later one before it in the list",
     {Event(50, Type::ShowSubtitle, 0), Event(0, Type::ShowSubtitle, 1)},
     50},
    {"a wait of 60 runs the next event 60 ticks later",
     {Event(0, Type::Wait, 60), Event(0, Type::ShowSubtitle, 1)},
     60},
    {"an event at 100 after a wait of 10 still waits for its time",
     {Event(0, Type::Wait, 10), Event(100, Type::ShowSubtitle, 1)},
     100},
    {"a wait of 0 does not pause", {Event(0, Type::Wait, 0), Event(0, Type::ShowSubtitle, 1)}, 0},
    {"waits add up", {Event(0, Type::Wait, 5), Event(0, Type::Wait, 7), Event(3, Type::ShowSubtitle, 1)}, 12},
    {"a wait counts from its own tick", {Event(20, Type::Wait, 10), Event(0, Type::ShowSubtitle, 1)}, 30},
};

TEST_F(SceneTest, EventsRunInListOrderAtOrAfterTheirTimes) {
  AddText("first");
  AddText("second");
  for (const OrderCase& c : kOrders) {
    SCOPED_TRACE(c.name);
    std::vector<SceneEvent> events = c.script;
    events.push_back(Event(kLate, Type::End));
    Script(events);
    ASSERT_TRUE(StartScene(W()));
    Step(static_cast<int32_t>(c.shownAt));
    EXPECT_NE(S().SubtitleText, 1) << "shown before clock " << c.shownAt;
    Step(1);
    EXPECT_EQ(S().SubtitleText, 1) << "not shown at clock " << c.shownAt;
    EXPECT_EQ(S().Cursor, events.size() - 1);
    EXPECT_EQ(S().Clock, c.shownAt + 1);
  }
}

TEST_F(SceneTest, SubtitlesWithAndWithoutATimeLimit) {
  AddText("timed");
  AddText("until hidden");
  AddText("replacing");
  Script({Event(5, Type::ShowSubtitle, 0, 30), Event(40, Type::ShowSubtitle, 1, 0), Event(60, Type::HideSubtitle),
          Event(70, Type::ShowSubtitle, 0, 50), Event(80, Type::ShowSubtitle, 2, 0), Event(kLate, Type::End)});
  ASSERT_TRUE(StartScene(W()));
  Step(5);
  EXPECT_EQ(S().SubtitleText, -1);
  Step(1);  // clock 5
  EXPECT_EQ(S().SubtitleText, 0);
  EXPECT_EQ(S().SubtitleUntil, 35u);
  Step(29);  // clock 34
  EXPECT_EQ(S().SubtitleText, 0);
  Step(1);  // clock 35: 30 ticks after it was shown
  EXPECT_EQ(S().SubtitleText, -1);
  EXPECT_EQ(S().SubtitleUntil, 0u);
  Step(5);  // clock 40
  EXPECT_EQ(S().SubtitleText, 1);
  EXPECT_EQ(S().SubtitleUntil, 0u);
  Step(19);  // clock 59
  EXPECT_EQ(S().SubtitleText, 1);
  Step(1);  // clock 60: hidden by the event
  EXPECT_EQ(S().SubtitleText, -1);
  Step(11);  // clocks 61..71: a timed one at 70
  EXPECT_EQ(S().SubtitleText, 0);
  Step(9);  // clock 80: replaced by one without a limit, which outlives the first one's limit
  EXPECT_EQ(S().SubtitleText, 2);
  EXPECT_EQ(S().SubtitleUntil, 0u);
  Step(100);
  EXPECT_EQ(S().SubtitleText, 2);
}

TEST_F(SceneTest, ASingleEndStartsAndEndsInOneTickAndChangesNothingVisible) {
  W().Player.X = 200;
  W().Player.Y = 170;
  W().Player.Angle = 77;
  W().Player.RemainderX = 1234;
  Script({Event(0, Type::End)});
  StartAndStep(1);
  EXPECT_EQ(S().Active, 0);
  EXPECT_EQ(S().Clock, 0u) << "the end event returns before the clock";
  EXPECT_EQ(W().Player.X, 200);
  EXPECT_EQ(W().Player.Y, 170);
  EXPECT_EQ(W().Player.Angle, 77);
  EXPECT_EQ(W().Player.RemainderX, 0);
  EXPECT_EQ(W().Transition.LastTriggerCell, (170 >> 6) * 32 + (200 >> 6));
}

TEST_F(SceneTest, EndLeavesThePlayerWhereTheCameraStopped) {
  Script({Event(0, Type::MoveCamera, 160, 480, 4), Event(0, Type::TurnCamera, 300, 2), Event(0, Type::Fade, 16, 3),
          Event(0, Type::ShowSubtitle, 0), Event(2, Type::End)});
  AddText("x");
  StartAndStep(3);
  EXPECT_EQ(S().Active, 0);
  // Ended mid-move: the player stands where the camera was then, not at the move's target.
  EXPECT_EQ(W().Player.X, 160);
  EXPECT_EQ(W().Player.Y, 160 + (480 - 160) * 2 / 4);
  EXPECT_EQ(W().Player.Angle, 300);
  EXPECT_EQ(S().FadeLevel, 0);
  EXPECT_EQ(S().SubtitleText, -1);
  EXPECT_EQ(S().MoveDuration, 0u);
  EXPECT_EQ(S().TurnDuration, 0u);
  EXPECT_EQ(S().FadeDuration, 0u);
  // Nothing runs any more once it has ended.
  Step(5);
  EXPECT_EQ(W().Player.Y, 320);
}

// A subtitle's time runs out on its tick even while a wait holds the script.
TEST_F(SceneTest, ASubtitleTimesOutDuringAWait) {
  AddText("brief");
  Script({Event(0, Type::ShowSubtitle, 0, 5), Event(0, Type::Wait, 20), Event(0, Type::End)});
  StartAndStep(5);  // clocks 0..4
  EXPECT_EQ(S().SubtitleText, 0);
  Step(1);  // clock 5
  EXPECT_EQ(S().SubtitleText, -1);
  EXPECT_EQ(S().Active, 1);
  EXPECT_NE(S().Wait, 0u) << "the wait is still running";
}

// Leaving through an exit ends the tick's events: what follows it in the list never runs, even at the same time.
TEST_F(SceneTest, AnExitEventEndsTheStep) {
  LevelExit& exit = W().Level.Exits[0];
  exit = LevelExit{};
  std::memcpy(exit.Destination, "away.dat", 9);
  exit.SpawnX = 3;
  exit.SpawnY = 3;
  exit.Fade = 1;  // the load waits for the fade, so this level's script is still the one in place
  W().Level.ExitCount = 1;
  AddText("after the exit");
  AddText("after.wav");
  Script({Event(0, Type::ExitLevel, 0), Event(0, Type::ShowSubtitle, 0), Event(0, Type::PlaySound, 1),
          Event(0, Type::End)});
  const int32_t soundsBefore = test::Platform().SoundCount;
  StartAndStep(1);
  EXPECT_EQ(S().Active, 0);
  EXPECT_EQ(S().SubtitleText, -1);
  EXPECT_EQ(S().Clock, 0u) << "the exit returns before the clock";
  EXPECT_EQ(W().Transition.Phase, TransitionPhase::FadeOut);
  ASSERT_GT(test::Platform().SoundCount, soundsBefore);
  for (int32_t i = soundsBefore; i < test::Platform().SoundCount; ++i) {
    EXPECT_TRUE(test::Platform().Sounds[i].Stop) << "call " << i << ": only the scene's stops, no sound after them";
  }
}

TEST_F(SceneTest, NoSceneWithoutEvents) {
  S().Requested = 1;
  EXPECT_FALSE(StartScene(W()));
  EXPECT_EQ(S().Requested, 0);
  EXPECT_EQ(S().Active, 0);
  StepScene(W());
  EXPECT_EQ(S().Clock, 0u);
}

}  // namespace
}  // namespace tavik
