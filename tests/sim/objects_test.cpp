// Objects: behaviour decoding, pickups with their square reach, the enemy step, bodies and the frozen test.
#include "sim/objects.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/cp1251.h"
#include "gameplay_builder.h"
#include "sim/game_tick.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::EnemyBehaviour;
using test::GameplayBuilder;
using test::WorldTest;

constexpr Cp1251Text kMedkitText("АПТЕЧКА +25 ЗДОРОВЬЯ");
constexpr Cp1251Text kAmmoText("БОЕПРИПАСЫ +20 ПАТРОНОВ");
constexpr Cp1251Text kKeyText("ПОЛУЧЕН КЛЮЧ");

// The player stands at (640, 640), in the middle of an empty room.
constexpr int32_t kPx = 640;
constexpr int32_t kPy = 640;

class ObjectsTest : public WorldTest {
 protected:
  GameplayBuilder Level() {
    GameplayBuilder b(W());
    b.Player(kPx, kPy);
    return b;
  }
  void Ticks(int32_t n) {
    for (int32_t i = 0; i < n; ++i) UpdateObjects(W());
  }
  std::string ToastText() { return W().Message.Text; }
};

TEST_F(ObjectsTest, BehaviourWordsAndSpriteSlotsDecode) {
  struct Case {
    uint32_t sprite, behaviour;
    int32_t kind, health, speed, sight;
  } cases[] = {
      {13, 0, 1, 100, 2, 384},  // sprite defaults
      {11, 0, 6, 100, 2, 384},
      {14, 0, 2, 100, 2, 384},
      {15, 0, 3, 100, 2, 384},
      {12, 0, 0, 100, 2, 384},
      {0, 0, 0, 100, 2, 384},
      {3, 1, 1, 100, 2, 384},            // behaviour 1: an enemy whatever its sprite, with the defaults
      {13, 0x0A03'3201, 1, 50, 3, 640},  // bytes 1, 50, 3, 10
      {13, 7, 7, 100, 2, 384},           // 7 and above: inert
      {14, 0xFF, 255, 100, 2, 384},
      {12, 0xA805'0000 | 0xA805, 5, 0xA8, 0x05, 0xA8 * 64},  // a door link lands its cell in unused fields
      {11, 0x0000'0004, 4, 100, 2, 384},                     // a key, sprite slot ignored
  };
  GameplayBuilder b = Level();
  for (const Case& c : cases) b.Object(100, 100, c.sprite, c.behaviour);
  W().Objects.Health[31] = 7;  // beyond the count: reset all the same
  W().Level.DoorUnlocked[5] = 1;
  b.Start();
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(cases)); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "sprite " << c.sprite << " behaviour 0x" << std::hex << c.behaviour);
    EXPECT_EQ(W().Objects.Kind[i], c.kind);
    EXPECT_EQ(W().Objects.Health[i], c.health);
    EXPECT_EQ(W().Objects.Speed[i], c.speed);
    EXPECT_EQ(W().Objects.SightRange[i], c.sight);
    EXPECT_EQ(W().Objects.State[i], 0);
    EXPECT_EQ(W().Objects.Timer[i], 0);
  }
  EXPECT_EQ(W().Objects.Health[31], 100);
  EXPECT_EQ(W().Objects.Kind[31], 0);
  EXPECT_EQ(W().Level.DoorUnlocked[5], 0);
}

TEST_F(ObjectsTest, InertBehaviourNeverMovesOrStrikes) {
  GameplayBuilder b = Level();
  b.Object(kPx + 40, kPy, 13, 7);
  b.Start();
  W().Objects.Timer[0] = 34;
  Ticks(100);
  EXPECT_EQ(W().Level.Objects[0].X, kPx + 40);
  EXPECT_EQ(W().Player.Health, 100);
  EXPECT_EQ(W().Level.Objects[0].Sprite, 13u);
}

TEST_F(ObjectsTest, PickupReachIsASquareOf31) {
  struct Case {
    int32_t dx, dy;
    bool taken;
  } cases[] = {
      {31, 31, true}, {-31, -31, true}, {31, -31, true},  {0, 0, true},
      {32, 0, false}, {0, 32, false},   {-32, 31, false}, {31, -32, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
    GameplayBuilder b = Level();
    b.Ammo(kPx - c.dx, kPy - c.dy);  // dx is player minus object
    b.Key(kPx - c.dx, kPy - c.dy);
    b.Start();
    W().Player.Health = 50;
    b.Medkit(kPx - c.dx, kPy - c.dy);
    b.Start();
    Ticks(1);
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(W().Level.Objects[i].Sprite == 0, c.taken) << "object " << i;
      EXPECT_EQ(W().Objects.Kind[i] == 0, c.taken) << "object " << i;
    }
    EXPECT_EQ(W().Player.Ammo, c.taken ? 70 : 50);
    EXPECT_EQ(W().Player.Keys, c.taken ? 1 : 0);
    EXPECT_EQ(W().Player.Health, c.taken ? 75 : 50);
    EXPECT_EQ(W().Player.Score, c.taken ? 10 + 50 + 25 : 0);
  }
}

TEST_F(ObjectsTest, PickupsGiveTheirAmountsUpToTheLimitsWithTheirMessages) {
  struct Case {
    const char* what;
    int32_t health, ammo;
    uint32_t sprite, behaviour;
    bool taken;
    int32_t healthAfter, ammoAfter, keysAfter, score;
    const char* text;
    int32_t ticks;
    uint32_t colour;
  } cases[] = {
      {"medkit", 50, 50, 14, 0, true, 75, 50, 0, 25, kMedkitText.c_str(), 75, 0x00FF00},
      // Only 10 are missing; the message still says 25.
      {"medkit at 90", 90, 50, 14, 0, true, 100, 50, 0, 25, kMedkitText.c_str(), 75, 0x00FF00},
      {"medkit at full health", 100, 50, 14, 0, false, 100, 50, 0, 0, "", 0, 0},
      {"ammunition", 100, 50, 15, 0, true, 100, 70, 0, 10, kAmmoText.c_str(), 75, 0xFFFF00},
      {"ammunition at 95", 100, 95, 15, 0, true, 100, 99, 0, 10, kAmmoText.c_str(), 75, 0xFFFF00},
      {"ammunition at 99", 100, 99, 15, 0, true, 100, 99, 0, 10, kAmmoText.c_str(), 75, 0xFFFF00},
      {"key", 100, 50, 12, 4, true, 100, 50, 1, 50, kKeyText.c_str(), 90, 0x00FFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ResetPlatform();
    world = test::MakeWorld();
    GameplayBuilder b = Level();
    b.Object(kPx + 10, kPy - 10, c.sprite, c.behaviour);
    b.Start();
    W().Player.Health = c.health;
    W().Player.Ammo = c.ammo;
    Ticks(1);
    EXPECT_EQ(W().Level.Objects[0].Sprite == 0, c.taken);
    EXPECT_EQ(W().Player.Health, c.healthAfter);
    EXPECT_EQ(W().Player.Ammo, c.ammoAfter);
    EXPECT_EQ(W().Player.Keys, c.keysAfter);
    EXPECT_EQ(W().Player.Score, c.score);
    EXPECT_EQ(ToastText(), c.text);
    EXPECT_EQ(W().Message.Timer, c.ticks);
    EXPECT_EQ(W().Message.Colour, c.colour);
  }
}

TEST_F(ObjectsTest, MedkitAtFullHealthWaitsForTheFirstStrike) {
  GameplayBuilder b = Level();
  const int32_t medkit = b.Medkit(kPx + 20, kPy);
  b.Enemy(kPx - 40, kPy);
  b.Start();
  for (int32_t tick = 1; tick < 35; ++tick) {
    Ticks(1);
    ASSERT_EQ(W().Level.Objects[medkit].Sprite, 14u) << "tick " << tick;
  }
  // The 35th tick within reach strikes after the medkit's turn; the medkit waits for the next tick.
  Ticks(1);
  EXPECT_EQ(W().Player.Health, 92);
  EXPECT_EQ(W().Level.Objects[medkit].Sprite, 14u);
  Ticks(1);
  EXPECT_EQ(W().Player.Health, 100);
  EXPECT_EQ(W().Level.Objects[medkit].Sprite, 0u);
  EXPECT_EQ(ToastText(), kMedkitText.c_str());
}

TEST_F(ObjectsTest, TwoPickupsInOneTickAreBothTakenAndTheLaterMessageShows) {
  GameplayBuilder b = Level();
  b.Key(kPx, kPy);
  b.Ammo(kPx + 5, kPy + 5);
  b.Start();
  Ticks(1);
  EXPECT_EQ(W().Player.Keys, 1);
  EXPECT_EQ(W().Player.Ammo, 70);
  EXPECT_EQ(ToastText(), kAmmoText.c_str());
}

// One enemy and one tick: where it stands relative to the player decides waking, stepping and striking.
struct EnemyCase {
  const char* what;
  int32_t dx, dy;  // object minus player
  uint32_t behaviour;
  int32_t timerBefore;
  int32_t state, x, y, timer, health;  // after the tick; x and y relative to the player
};

void PrintTo(const EnemyCase& c, std::ostream* os) { *os << c.what; }

class EnemyStepTest : public ObjectsTest, public testing::WithParamInterface<EnemyCase> {};

TEST_P(EnemyStepTest, OneTick) {
  const EnemyCase& c = GetParam();
  GameplayBuilder b = Level();
  b.Enemy(kPx + c.dx, kPy + c.dy, c.behaviour);
  b.Start();
  W().Objects.Timer[0] = c.timerBefore;
  Ticks(1);
  EXPECT_EQ(W().Objects.State[0], c.state);
  EXPECT_EQ(W().Level.Objects[0].X - kPx, c.x);
  EXPECT_EQ(W().Level.Objects[0].Y - kPy, c.y);
  EXPECT_EQ(W().Objects.Timer[0], c.timer);
  EXPECT_EQ(W().Player.Health, c.health);
  EXPECT_EQ(W().Player.DamageFlashTimer, c.health < 100 ? 6 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnemyStepTest,
    testing::Values(
        // Strike reach: d2 2304 (48, 0) strikes on the 35th tick, 2305 (48, 1) does not; the step comes first.
        EnemyCase{"d2 2304", 48, 0, 0, 34, 1, 46, 0, 0, 92}, EnemyCase{"d2 2305", 48, 1, 0, 34, 1, 46, 1, 34, 100},
        EnemyCase{"34th tick in reach", 30, 0, 0, 33, 1, 28, 0, 34, 100},
        // Sight: exactly 384 away wakes; 385 does not, and the enemy does not move.
        EnemyCase{"sight exactly reached", 384, 0, 0, 0, 1, 382, 0, 0, 100},
        EnemyCase{"sight missed by one", 385, 0, 0, 0, 0, 385, 0, 0, 100},
        EnemyCase{"seen on the diagonal", 230, 300, 0, 0, 1, 228, 298, 0, 100},    // 142900 <= 147456
        EnemyCase{"unseen on the diagonal", 240, 300, 0, 0, 0, 240, 300, 0, 100},  // 147600 > 147456
        EnemyCase{"wide sight", 600, 0, EnemyBehaviour(0, 0, 10), 0, 1, 598, 0, 0, 100},
        // The dead zone: 16 to the side does not step on that axis, 17 does.
        EnemyCase{"dx 16", 16, 100, 0, 0, 1, 16, 98, 0, 100}, EnemyCase{"dx 17", 17, 100, 0, 0, 1, 15, 98, 0, 100},
        EnemyCase{"dx -17", -17, -100, 0, 0, 1, -15, -98, 0, 100},
        EnemyCase{"dx -16", -16, -100, 0, 0, 1, -16, -98, 0, 100},
        EnemyCase{"speed 3", 100, -50, EnemyBehaviour(0, 3, 0), 0, 1, 97, -47, 0, 100}));

TEST_F(ObjectsTest, EnemyStepsTestItsCentreOneAxisAtATime) {
  // A wall column at x = 11 (map units 704..767); the enemy at (768, 700) chases the player at (640, 640).
  GameplayBuilder b = Level();
  b.Column(11, 1, 30, 2);
  b.Enemy(768, 700);
  b.Start();
  Ticks(1);
  // x is blocked (766 lies in the wall), y slides.
  EXPECT_EQ(W().Level.Objects[0].X, 768);
  EXPECT_EQ(W().Level.Objects[0].Y, 698);
}

// x steps first, testing only the cell beside it on x; y then tests the cell from the new x. A wall at (10, 10),
// the enemy at the corner of the cells right of and below it, chasing up and to the left: the x step lands in
// (10, 11), free; the y step from there would enter the wall, so only x moves. Stepping y first, testing y from
// the old x, or testing both offsets at once would each end elsewhere.
TEST_F(ObjectsTest, AnEnemyStepsXFirstThenYFromTheNewX) {
  GameplayBuilder b = Level();
  b.Cell(10, 10, 2);
  b.Player(400, 400);
  b.Enemy(704, 704, EnemyBehaviour(0, 0, 10));
  b.Start();
  Ticks(1);
  EXPECT_EQ(W().Objects.State[0], kObjectChasing);
  EXPECT_EQ(W().Level.Objects[0].X, 702);
  EXPECT_EQ(W().Level.Objects[0].Y, 704);
}

TEST_F(ObjectsTest, EnemiesStopAtSolidCellsOnlyAndWalkThroughOpenDoors) {
  struct Case {
    uint8_t kind;
    bool passes;
  } cases[] = {{0, true}, {6, true}, {5, false}, {8, false}, {10, false}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int32_t>(c.kind));
    GameplayBuilder b = Level();
    b.Cell(11, 10, c.kind);  // x 704..767 on the player's row
    b.Enemy(768, kPy);
    b.Start();
    Ticks(1);
    EXPECT_EQ(W().Level.Objects[0].X, c.passes ? 766 : 768);
  }
}

TEST_F(ObjectsTest, TheStrikeCountSurvivesLeavingTheReach) {
  GameplayBuilder b = Level();
  // Speed 1 far away so it hardly moves; the player steps in and out of reach.
  b.Enemy(kPx + 40, kPy, EnemyBehaviour(0, 1, 0));
  b.Start();
  Ticks(20);
  EXPECT_EQ(W().Objects.Timer[0], 20);
  W().Player.X = kPx - 100;
  Ticks(10);
  EXPECT_EQ(W().Objects.Timer[0], 20);
  W().Player.X = W().Level.Objects[0].X - 30;
  Ticks(14);
  EXPECT_EQ(W().Player.Health, 100);
  Ticks(1);
  EXPECT_EQ(W().Player.Health, 92);
  EXPECT_EQ(W().Objects.Timer[0], 0);
  // Every 35 ticks after that while the player stays (the enemy closes in to 16 and stops).
  Ticks(34);
  EXPECT_EQ(W().Player.Health, 92);
  Ticks(1);
  EXPECT_EQ(W().Player.Health, 84);
}

TEST_F(ObjectsTest, AKillingStrikeEndsTheLoopForTheRestOfTheList) {
  GameplayBuilder b = Level();
  b.Enemy(kPx + 20, kPy);
  b.Enemy(kPx + 30, kPy + 30);
  b.Medkit(kPx, kPy);
  b.Start();
  W().Player.Health = 8;
  W().Objects.Timer[0] = 34;
  W().Objects.Timer[1] = 5;
  Ticks(1);
  EXPECT_EQ(W().Player.Health, 0);
  EXPECT_EQ(W().Player.Dead, 1);
  EXPECT_EQ(W().Level.Objects[1].X, kPx + 30);
  EXPECT_EQ(W().Objects.Timer[1], 5);
  EXPECT_EQ(W().Objects.State[1], 0);
  EXPECT_EQ(W().Level.Objects[2].Sprite, 14u);
  // Dead freezes the world: nothing moves after.
  Ticks(5);
  EXPECT_EQ(W().Objects.Timer[1], 5);
}

TEST_F(ObjectsTest, HealthStopsAtZero) {
  GameplayBuilder b = Level();
  b.Enemy(kPx + 20, kPy);
  b.Start();
  W().Player.Health = 5;
  W().Objects.Timer[0] = 34;
  Ticks(1);
  EXPECT_EQ(W().Player.Health, 0);
  EXPECT_EQ(W().Player.Dead, 1);
}

TEST_F(ObjectsTest, ABodyStaysWhereItFellFor120TicksThenGoes) {
  GameplayBuilder b = Level();
  b.Enemy(kPx + 20, kPy);
  b.Start();
  W().Objects.State[0] = kObjectDead;
  W().Objects.Timer[0] = 0;
  Ticks(119);
  EXPECT_EQ(W().Level.Objects[0].Sprite, 13u);
  EXPECT_EQ(W().Level.Objects[0].X, kPx + 20);
  EXPECT_EQ(W().Player.Health, 100);
  Ticks(1);
  EXPECT_EQ(W().Level.Objects[0].Sprite, 0u);
  EXPECT_EQ(W().Objects.Timer[0], 120);
  Ticks(10);
  EXPECT_EQ(W().Objects.Timer[0], 120);  // retired: no longer handled
}

TEST_F(ObjectsTest, NothingRunsWhileTheWorldIsFrozen) {
  struct Case {
    const char* what;
    void (*freeze)(WorldState&);
  } cases[] = {
      {"paused", [](WorldState& w) { w.Screen.Paused = 1; }},
      {"tick halted", [](WorldState& w) { w.Screen.TickHalted = 1; }},
      {"scene", [](WorldState& w) { w.Scene.Active = 1; }},
      {"transition", [](WorldState& w) { w.Transition.Phase = TransitionPhase::FadeIn; }},
      {"dead", [](WorldState& w) { w.Player.Dead = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ResetPlatform();
    world = test::MakeWorld();
    GameplayBuilder b = Level();
    b.Enemy(kPx + 40, kPy);
    b.Ammo(kPx, kPy);
    b.Start();
    W().Objects.Timer[0] = 34;
    c.freeze(W());
    Ticks(3);
    EXPECT_EQ(W().Level.Objects[0].X, kPx + 40);
    EXPECT_EQ(W().Objects.Timer[0], 34);
    EXPECT_EQ(W().Level.Objects[1].Sprite, 15u);
  }
}

TEST_F(ObjectsTest, RetiredObjectsAreSkipped) {
  GameplayBuilder b = Level();
  b.Object(kPx + 20, kPy, 0, 1);  // an enemy by its behaviour, but without a sprite
  b.Object(kPx, kPy, 0, 4);       // an invisible key
  b.Start();
  W().Objects.Timer[0] = 34;
  Ticks(1);
  EXPECT_EQ(W().Level.Objects[0].X, kPx + 20);
  EXPECT_EQ(W().Player.Health, 100);
  EXPECT_EQ(W().Player.Keys, 0);
}

// Odd but loadable: an enemy inside a wall cell, and a full list of enemies chasing at once.
TEST_F(ObjectsTest, AnEnemyInsideAWallStaysThereAndStillStrikes) {
  GameplayBuilder b = Level();
  b.Cell(10, 10, 3);
  b.Player(640 + 40, 640 + 30);
  b.Enemy(650, 650);  // inside cell (10, 10)
  b.Start();
  for (int32_t i = 0; i < 200; ++i) UpdateObjects(W());
  // Every step from inside lands in the same wall cell, so it never leaves it; reach is a distance test.
  EXPECT_EQ(W().Level.Objects[0].X, 650);
  EXPECT_EQ(W().Level.Objects[0].Y, 650);
  EXPECT_LT(W().Player.Health, 100);
}

TEST_F(ObjectsTest, ThirtyTwoEnemiesChaseAtOnce) {
  GameplayBuilder b = Level();
  for (int32_t i = 0; i < kMaxObjects; ++i) b.Enemy(100 + (i % 8) * 200, 100 + (i / 8) * 400);
  b.Start();
  ASSERT_EQ(W().Level.ObjectCount, kMaxObjects);
  W().Player.X = 1024;
  W().Player.Y = 1024;
  int32_t ticks = 0;
  while (W().Player.Dead == 0 && ticks < 3000) {
    UpdateObjects(W());
    ++ticks;
  }
  EXPECT_EQ(W().Player.Dead, 1);
  for (int32_t i = 0; i < kMaxObjects; ++i) {
    const LevelObject& o = W().Level.Objects[i];
    EXPECT_TRUE(o.X > 64 && o.X < 1984 && o.Y > 64 && o.Y < 1984) << "enemy " << i;
  }
}

}  // namespace
}  // namespace tavik
