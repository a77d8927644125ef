// Weapons: the timers, firing conditions and ammunition, the hit search, kills, barrels and their blast,
// and the wall ray that stops shots.
#include "sim/weapons.h"

#include <gtest/gtest.h>

#include <string>

#include "core/cp1251.h"
#include "gameplay_builder.h"
#include "sim/game_tick.h"
#include "sim/objects.h"
#include "world/level.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::EnemyBehaviour;
using test::GameplayBuilder;
using test::WorldTest;

// The message is compared byte for byte in code page 1251, where each Cyrillic letter is one byte,
// so the literal has to be converted first.
constexpr Cp1251Text kBarrelText("ВЗРЫВ БОЧКИ!");

// The player at (640, 640) looks along +x, so an object's forward distance is its dx and its side offset its dy.
constexpr int32_t kPx = 640;
// 640 is 10 * 64, so the player stands on the low corner of cell (10, 10). Distances to cell faces
// along +x are then whole cells: column 11 begins 64 units ahead and column 12 begins 128.
constexpr int32_t kPy = 640;

// The tests build a level, start it and then drive UpdateWeapons alone, so enemies do not move or
// strike back between shots. The first object added has index 0, which many checks use directly.
class WeaponsTest : public WorldTest {
 protected:
  // Returns the builder with only the player placed. The caller adds its objects and then calls
  // Start before the first tick.
  GameplayBuilder Level(int32_t angle = 0) {
    GameplayBuilder b(W());
    b.Player(kPx, kPy, angle);
    return b;
  }
  // Replaces the whole world, so a builder made earlier still refers to the old one. Call this
  // first and make a new builder afterwards.
  void Fresh() {
    test::ResetPlatform();
    world = test::MakeWorld();
  }
  // One tick of the weapons with or without a press of the fire key.
  void Tick(bool fire) {
    W().Input.FirePressed = fire ? 1 : 0;
    UpdateWeapons(W());
    W().Input.FirePressed = 0;
  }
  void Wield(Weapon weapon) { W().Weapons.CurrentWeapon = weapon; }
  // A fresh world with one 100-health enemy 40 units ahead and the weapon in hand.
  void FreshFacingEnemy(Weapon weapon) {
    Fresh();
    GameplayBuilder b = Level();
    // 40 units is inside the knife's reach of 64, so all three weapons can hit from here.
    b.Enemy(kPx + 40, kPy);
    b.Start();
    Wield(weapon);
  }
};

// Distances are in 1/256 of a unit and a full turn is 512 angle steps, so 128 looks along +y and
// 256 along -x. The diagonal row goes from (96, 96) to the corner at (128, 128): 32 * 1.41421 *
// 256 = 11585. A ray that starts inside a stopping cell gives 0.
TEST_F(WeaponsTest, TheWallDistanceAhead) {
  struct Case {
    const char* what;
    int32_t x, y, angle;
    uint8_t kind;
    int32_t cellX, cellY;  // where the one block stands
    int32_t distance;
  } cases[] = {
      {"right neighbour solid", 96, 96, 0, 2, 2, 1, 8192},  // (64 - 32) * 256
      {"an open door passes", 96, 96, 0, 6, 2, 1, (1984 - 96) * 256},
      {"glass stops", 96, 96, 0, 8, 2, 1, 8192},
      {"a portal stops", 100, 96, 0, 10, 3, 1, (192 - 100) * 256},
      {"left", 96, 96, 256, 2, 0, 1, 8192},  // the border
      {"down", 96, 96, 128, 3, 1, 3, (192 - 96) * 256},
      {"corner tie looks at the x neighbour first", 96, 96, 64, 2, 2, 1, 11585},
      {"inside a solid cell", 96, 96, 0, 10, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The block of the row before would otherwise still stand in the grid and could stop the ray
    // early.
    Fresh();
    GameplayBuilder b(W());
    b.Cell(c.cellX, c.cellY, c.kind);
    b.Player(c.x, c.y, c.angle);
    EXPECT_EQ(DistanceToWallAhead(W()), c.distance);
  }
}

// One shot at one enemy at (forward, side) from the player.
struct HitCase {
  const char* what;
  Weapon weapon;
  int32_t forward, side;
  // Fixed point with 65536 as 1.0, and 0 counts as 1.0 too. The scale widens the side reach: at
  // 131072 the pistol's 16 becomes 32.
  int32_t scale;
  bool hit;
};

// GoogleTest finds this by the type of its argument and prints the row's name for a failed case
// instead of its raw bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.what; }

class HitSearchTest : public WeaponsTest, public testing::WithParamInterface<HitCase> {};

TEST_P(HitSearchTest, OneShot) {
  const HitCase& c = GetParam();
  GameplayBuilder b = Level();
  b.Column(12, 1, 30, 2);  // a wall whose face is 128 units ahead: distance 32768
  // Sprite 13 makes the object an enemy with 100 health, added first and so at index 0.
  b.Object(kPx + c.forward, kPy + c.side, 13, 0, c.scale);
  b.Start();
  Wield(c.weapon);
  Tick(true);
  // Any loss of health counts as a hit, so one check serves all three weapons whatever their
  // damage.
  EXPECT_EQ(W().Objects.Health[0] < 100, c.hit);
}

// The rows stand in pairs on either side of each limit. The side reach is 24 for the knife, 16 for
// the pistol and 32 for the shotgun, and the knife ends at forward 64. Closer than forward 17 a
// target is hit only if it is in front and within 16 on both axes. The target must be strictly
// nearer than the wall: at 128 units, 128 * 256 = 32768 equals the wall's distance and misses.
INSTANTIATE_TEST_SUITE_P(Table, HitSearchTest,
                         testing::Values(HitCase{"knife at forward 64", Weapon::Knife, 64, 0, 0, true},
                                         HitCase{"knife at forward 65", Weapon::Knife, 65, 0, 0, false},
                                         HitCase{"pistol at forward 17", Weapon::Pistol, 17, 0, 0, true},
                                         // Within 16 on both axes (where a chasing enemy stops) and in front.
                                         HitCase{"pistol at forward 16 in contact", Weapon::Pistol, 16, 0, 0, true},
                                         HitCase{"knife at forward 1 in contact", Weapon::Knife, 1, 16, 0, true},
                                         HitCase{"knife side by side in contact", Weapon::Knife, 0, 16, 0, false},
                                         HitCase{"knife behind in contact", Weapon::Knife, -16, 0, 0, false},
                                         HitCase{"knife at forward 16 beside contact", Weapon::Knife, 16, 17, 0, false},
                                         HitCase{"shotgun at forward 10 beside contact", Weapon::Shotgun, 10, -20, 0,
                                                 false},
                                         HitCase{"behind the player", Weapon::Shotgun, -40, 0, 0, false},
                                         HitCase{"just before the wall", Weapon::Pistol, 127, 0, 0, true},
                                         HitCase{"exactly at the wall's distance", Weapon::Pistol, 128, 0, 0, false},
                                         HitCase{"pistol side 16", Weapon::Pistol, 50, 16, 0, true},
                                         HitCase{"pistol side -17", Weapon::Pistol, 50, -17, 0, false},
                                         HitCase{"knife side 24", Weapon::Knife, 50, -24, 0, true},
                                         HitCase{"knife side 25", Weapon::Knife, 50, 25, 0, false},
                                         HitCase{"shotgun side 32", Weapon::Shotgun, 50, 32, 0, true},
                                         HitCase{"shotgun side 33", Weapon::Shotgun, 50, -33, 0, false},
                                         HitCase{"scale 1.0 as 0", Weapon::Pistol, 50, 16, 65536, true},
                                         HitCase{"scale 2.0 doubles the reach", Weapon::Pistol, 50, 32, 131072, true},
                                         HitCase{"scale 2.0 and beyond", Weapon::Pistol, 50, 33, 131072, false},
                                         HitCase{"scale 0.5 halves it", Weapon::Shotgun, 50, 17, 32768, false}));

TEST_F(WeaponsTest, OnlyTheNearerOfTwoAndTheEarlierOfTwoEqualsIsHit) {
  GameplayBuilder b = Level();
  // The farther enemy is added first, so a search that stopped at the first match would pick the
  // wrong one.
  const int32_t far = b.Enemy(kPx + 200, kPy);
  const int32_t near = b.Enemy(kPx + 100, kPy + 3);
  b.Start();
  Tick(true);
  EXPECT_EQ(W().Objects.Health[near], 65);
  EXPECT_EQ(W().Objects.Health[far], 100);

  Fresh();
  GameplayBuilder c = Level();
  // This enemy takes index 0 but stands behind the player, so the winner of the tie below is the
  // lower index of those in reach and not simply object 0.
  c.Enemy(kPx - 300, kPy);
  const int32_t first = c.Enemy(kPx + 300, kPy + 1);
  const int32_t second = c.Enemy(kPx + 300, kPy - 1);
  c.Start();
  Tick(true);
  EXPECT_EQ(W().Objects.Health[first], 65);
  EXPECT_EQ(W().Objects.Health[second], 100);
}

TEST_F(WeaponsTest, ShotsStopAtGlassAndCannotHitFromInsideAPortal) {
  GameplayBuilder b = Level();
  // The glass begins at x = 704, 64 units ahead, and the enemy stands behind it at 790. The round
  // is spent although nothing is hit.
  b.Cell(11, 10, 8);
  b.Enemy(kPx + 150, kPy);
  b.Start();
  Tick(true);
  EXPECT_EQ(W().Objects.Health[0], 100);
  EXPECT_EQ(W().Player.Ammo, 49);

  Fresh();
  GameplayBuilder c = Level();
  // The player stands inside this cell, so the wall distance is 0 and no target can be nearer than
  // that.
  c.Cell(10, 10, 10);
  c.Enemy(kPx + 50, kPy);
  c.Start();
  Tick(true);
  EXPECT_EQ(W().Objects.Health[0], 100);
}

// A shot without enough rounds sets a cooldown of 12 and no flash, for the shotgun as well, which
// otherwise takes 22. The shotgun needs two rounds: with one left it does not fire, and the round
// stays.
TEST_F(WeaponsTest, EachWeaponsAmmunitionCooldownAndFlash) {
  struct Case {
    Weapon weapon;
    int32_t ammoBefore, ammoAfter, cooldown, flash;
  } cases[] = {
      {Weapon::Knife, 0, 0, 8, 3},    {Weapon::Pistol, 50, 49, 12, 5},  {Weapon::Pistol, 1, 0, 12, 5},
      {Weapon::Pistol, 0, 0, 12, 0},  {Weapon::Shotgun, 50, 48, 22, 7}, {Weapon::Shotgun, 2, 0, 22, 7},
      {Weapon::Shotgun, 1, 1, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weapon " << static_cast<int32_t>(c.weapon) << " ammo " << c.ammoBefore);
    Fresh();
    Level().Start();
    Wield(c.weapon);
    W().Player.Ammo = c.ammoBefore;
    Tick(true);
    EXPECT_EQ(W().Player.Ammo, c.ammoAfter);
    EXPECT_EQ(W().Weapons.Cooldown, c.cooldown);
    EXPECT_EQ(W().Weapons.MuzzleFlashTimer, c.flash);
  }
}

TEST_F(WeaponsTest, APistolWithOneRoundFiresOnceThenClicks) {
  GameplayBuilder b = Level();
  b.Enemy(kPx + 100, kPy);
  b.Start();
  W().Player.Ammo = 1;
  Tick(true);
  EXPECT_EQ(W().Player.Ammo, 0);
  EXPECT_EQ(W().Objects.Health[0], 65);
  // Twelve idle ticks run the cooldown from 12 to 0 and the flash of 5 with it, so a flash seen
  // after the next press could only come from that press.
  for (int32_t i = 0; i < 12; ++i) Tick(false);
  ASSERT_EQ(W().Weapons.Cooldown, 0);
  ASSERT_EQ(W().Weapons.MuzzleFlashTimer, 0);
  Tick(true);
  EXPECT_EQ(W().Weapons.Cooldown, 12);
  EXPECT_EQ(W().Weapons.MuzzleFlashTimer, 0);
  EXPECT_EQ(W().Objects.Health[0], 65);
}

TEST_F(WeaponsTest, APressDuringTheCooldownIsLost) {
  GameplayBuilder b = Level();
  // 250 health lets the enemy live through both shots, so each hit can be read off as 35 less.
  b.Enemy(kPx + 100, kPy, EnemyBehaviour(250));
  b.Start();
  Tick(true);
  for (int32_t i = 0; i < 10; ++i) Tick(false);
  Tick(true);  // 11 ticks later: the cooldown still has 1 to go
  EXPECT_EQ(W().Objects.Health[0], 215);
  EXPECT_EQ(W().Player.Ammo, 49);
  // The cooldown is counted down before the fire check, so the tick that takes it from 1 to 0 can
  // already fire. Checking first would delay every shot by one tick.
  Tick(true);  // 12 ticks after the shot
  EXPECT_EQ(W().Objects.Health[0], 180);
  EXPECT_EQ(W().Player.Ammo, 48);
}

// The counts follow from damage of 30, 35 and 70: three knife hits leave 10 health, two pistol
// hits leave 30 and one shotgun hit leaves 30.
TEST_F(WeaponsTest, HitsNeededToKillAHundredHealthEnemy) {
  struct Case {
    Weapon weapon;
    int32_t hits;
  } cases[] = {{Weapon::Knife, 4}, {Weapon::Pistol, 3}, {Weapon::Shotgun, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weapon " << static_cast<int32_t>(c.weapon));
    FreshFacingEnemy(c.weapon);
    int32_t hits = 0;
    // The limit of 10 ends the loop if a weapon stops doing damage.
    while (W().Objects.State[0] != kObjectDead && hits < 10) {
      // Without this the cooldown from the last hit would swallow the next press, and the loop
      // would count ticks instead of hits.
      W().Weapons.Cooldown = 0;
      // A nonzero start value, so that the 0 checked after the loop must have been written by the
      // kill.
      W().Objects.Timer[0] = 17;
      Tick(true);
      ++hits;
      // A wounding hit neither wakes the enemy nor scores.
      if (W().Objects.State[0] != kObjectDead) {
        EXPECT_EQ(W().Objects.State[0], 0);
        EXPECT_EQ(W().Player.Score, 0);
      }
    }
    EXPECT_EQ(hits, c.hits);
    // Health stops at 0: the fourth knife hit takes 30 from 10 and must not leave -20.
    EXPECT_EQ(W().Objects.Health[0], 0);
    EXPECT_EQ(W().Objects.Timer[0], 0);  // the body's time starts at the kill
    EXPECT_EQ(W().Player.Score, 100);
    EXPECT_EQ(W().Level.Objects[0].Sprite, 13u);  // the body keeps the live sprite
  }
}

// The shot is paid for before the reward is added and capped at 99. The pistol goes from 95 to 94
// and then to 99; in the other order it would end at 98. The shotgun goes from 50 to 48 and then
// to 58.
TEST_F(WeaponsTest, AKillGivesTenRoundsUpToTheLimitWithEveryWeapon) {
  struct Case {
    Weapon weapon;
    int32_t ammoBefore, ammoAfter;
  } cases[] = {{Weapon::Knife, 95, 99}, {Weapon::Pistol, 95, 99}, {Weapon::Knife, 0, 10}, {Weapon::Shotgun, 50, 58}};
  for (const Case& c : cases) {
    Fresh();
    GameplayBuilder b = Level();
    b.Enemy(kPx + 40, kPy, EnemyBehaviour(1));
    b.Start();
    Wield(c.weapon);
    W().Player.Ammo = c.ammoBefore;
    Tick(true);
    EXPECT_EQ(W().Objects.State[0], kObjectDead);
    EXPECT_EQ(W().Player.Ammo, c.ammoAfter) << "weapon " << static_cast<int32_t>(c.weapon);
  }
}

// A body, an object with sprite 0 and a piece of scenery stand in line, each nearer than the live
// enemy. The shot has to pass over all three without spending itself on them.
TEST_F(WeaponsTest, DeadEnemiesAndRetiredObjectsAreNotTargets) {
  GameplayBuilder b = Level();
  const int32_t body = b.Enemy(kPx + 30, kPy);
  const int32_t hidden = b.Object(kPx + 40, kPy, 0, 1);
  const int32_t scenery = b.Object(kPx + 50, kPy, 12);
  const int32_t target = b.Enemy(kPx + 60, kPy);
  b.Start();
  W().Objects.State[body] = kObjectDead;
  Tick(true);
  EXPECT_EQ(W().Objects.Health[body], 100);
  EXPECT_EQ(W().Objects.Health[hidden], 100);
  EXPECT_EQ(W().Objects.Health[scenery], 100);
  EXPECT_EQ(W().Objects.Health[target], 65);
}

TEST_F(WeaponsTest, ABarrelExplodesAtTheFirstHitWithItsBorderScoreAndMessage) {
  GameplayBuilder b = Level();
  const int32_t barrel = b.Barrel(kPx + 50, kPy);
  b.Start();
  Wield(Weapon::Knife);
  Tick(true);
  EXPECT_EQ(W().Objects.State[barrel], kObjectDead);
  EXPECT_EQ(W().Level.Objects[barrel].Sprite, 0u);
  EXPECT_EQ(W().Player.DamageFlashTimer, 8);
  EXPECT_EQ(W().Player.Score, 200);
  // The blast takes 25 of the 100 health.
  EXPECT_EQ(W().Player.Health, 75);  // 50 away on x: inside the player's blast square
  EXPECT_EQ(std::string(W().Message.Text), kBarrelText.c_str());
  EXPECT_EQ(W().Message.Timer, 60);
  EXPECT_EQ(W().Message.Colour, 0xFFA020u);
  // Gone for good: the next shot passes where it stood.
  W().Weapons.Cooldown = 0;
  Tick(true);
  EXPECT_EQ(W().Player.Score, 200);
}

// Each axis is checked on its own against 96, so a barrel at (96, 96) hurts the player although it
// is about 136 units away in a straight line. The angles point at the barrel: 64 and 448 are the
// two diagonals towards +x, and 256 is -x.
TEST_F(WeaponsTest, TheBlastOnThePlayerIsASquareOf96) {
  struct Case {
    int32_t dx, dy, angle, health;
  } cases[] = {
      {96, -96, 448, 75}, {97, -96, 448, 100}, {96, 96, 64, 75}, {96, 97, 64, 100}, {-96, 0, 256, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
    Fresh();
    GameplayBuilder b = Level(c.angle);
    b.Barrel(kPx + c.dx, kPy + c.dy);
    b.Start();
    Tick(true);
    // A missed shot would also leave the health at 100, so without this the rows that expect no
    // harm could pass with no explosion at all.
    ASSERT_EQ(W().Level.Objects[0].Sprite, 0u) << "the shot missed the barrel";
    EXPECT_EQ(W().Player.Health, c.health);
    EXPECT_EQ(W().Player.DamageFlashTimer, 8);  // far or near
  }
}

TEST_F(WeaponsTest, TheBlastOnEnemiesIsASquareOf128ThroughWallsWithoutAChain) {
  GameplayBuilder b = Level();
  const int32_t bx = kPx + 200;
  const int32_t barrel = b.Barrel(bx, kPy);
  b.Column(15, 1, 9, 2);  // walls between the barrel and the enemies below and beside it
  b.Row(11, 12, 20, 2);
  // The blast takes 60, so this enemy dies exactly at the edge of the square, while the two
  // enemies one unit outside keep all of their 60.
  const int32_t corner = b.Enemy(bx + 128, kPy + 128, EnemyBehaviour(60));
  const int32_t beyondX = b.Enemy(bx + 129, kPy, EnemyBehaviour(60));
  const int32_t beyondY = b.Enemy(bx - 50, kPy - 129, EnemyBehaviour(60));
  const int32_t tough = b.Enemy(bx - 128, kPy - 128);
  const int32_t otherBarrel = b.Barrel(bx + 20, kPy + 100);
  b.Start();
  W().Objects.Timer[corner] = 20;
  Tick(true);
  EXPECT_EQ(W().Objects.State[corner], kObjectDead);
  EXPECT_EQ(W().Objects.Health[corner], 0);
  EXPECT_EQ(W().Objects.Timer[corner], 20);  // kept: the body goes 100 ticks later
  EXPECT_EQ(W().Objects.Health[beyondX], 60);
  EXPECT_EQ(W().Objects.Health[beyondY], 60);
  EXPECT_EQ(W().Objects.Health[tough], 40);
  EXPECT_EQ(W().Objects.State[tough], 0);
  // The second barrel is well inside the square, 20 and 100 units off, but only a shot sets a
  // barrel off.
  EXPECT_EQ(W().Level.Objects[otherBarrel].Sprite, 11u);
  EXPECT_EQ(W().Objects.State[otherBarrel], 0);
  // 200 for the barrel and 150 for the enemy it killed, where a kill by a direct shot gives 100.
  EXPECT_EQ(W().Player.Score, 200 + 150);
  EXPECT_EQ(W().Player.Ammo, 49);  // a blast kill gives no rounds
  EXPECT_EQ(W().Player.Health, 100);
  EXPECT_EQ(W().Objects.State[barrel], kObjectDead);
}

// A body in the blast is passed over: it neither dies again nor scores.
TEST_F(WeaponsTest, TheBlastSkipsBodies) {
  GameplayBuilder b = Level();
  const int32_t barrel = b.Barrel(kPx + 200, kPy);
  const int32_t body = b.Enemy(kPx + 250, kPy + 20);
  b.Start();
  // The body is set up by hand with 0 health and a running timer. Counting it as a kill would add
  // 150 to the score.
  W().Objects.State[body] = kObjectDead;
  W().Objects.Health[body] = 0;
  W().Objects.Timer[body] = 40;
  Tick(true);
  EXPECT_EQ(W().Objects.State[barrel], kObjectDead);
  EXPECT_EQ(W().Player.Score, 200);
  EXPECT_EQ(W().Objects.Health[body], 0);
  EXPECT_EQ(W().Objects.Timer[body], 40);
}

// One hit takes exactly the weapon's damage from a 100-health enemy.
TEST_F(WeaponsTest, EachWeaponsDamageExactly) {
  struct Case {
    Weapon weapon;
    int32_t health;
  } cases[] = {{Weapon::Knife, 70}, {Weapon::Pistol, 65}, {Weapon::Shotgun, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weapon " << static_cast<int32_t>(c.weapon));
    FreshFacingEnemy(c.weapon);
    Tick(true);
    EXPECT_EQ(W().Objects.Health[0], c.health);
  }
}

// The wall ray walks all of its steps: down the room's long diagonal it crosses 58 cell boundaries before the far
// corner, and a barrel just short of that corner is still nearer than the wall.
TEST_F(WeaponsTest, TheWallRayReachesTheFarEndOfTheLongDiagonal) {
  GameplayBuilder b(W());
  b.Player(96, 96, 64);
  const int32_t barrel = b.Barrel(1940, 1940);
  b.Start();
  // The corner tie at (1984, 1984) meets the border on x: half a cell and then 29 whole ones along x.
  const int32_t deltaX = static_cast<int32_t>(0x40000000u / 46341u);
  // 11585 for the first half cell plus 29 * 23170 makes 683515. The sum repeats the rounding of
  // whole steps, so the match is exact and not within a tolerance.
  EXPECT_EQ(DistanceToWallAhead(W()), ((32 * deltaX) >> 6) + 29 * deltaX);
  Wield(Weapon::Pistol);
  Tick(true);
  EXPECT_EQ(W().Objects.State[barrel], kObjectDead);
}

TEST_F(WeaponsTest, ABlastThatEmptiesTheHealthKillsThePlayer) {
  GameplayBuilder b = Level();
  b.Barrel(kPx + 40, kPy);
  b.Start();
  // Exactly the blast's damage, so health lands on 0 with nothing to spare, and reaching 0 must
  // already count as death.
  W().Player.Health = 25;
  Tick(true);
  EXPECT_EQ(W().Player.Health, 0);
  EXPECT_EQ(W().Player.Dead, 1);
  EXPECT_NE(IsWorldFrozen(W()), 0);
}

TEST_F(WeaponsTest, TimersRunDownEvenWithoutWeaponsAndStandStillWhileFrozen) {
  Level().Start();
  W().Weapons.Cooldown = 3;
  W().Weapons.MuzzleFlashTimer = 1;
  W().Player.DamageFlashTimer = 2;
  // Turning weapons off stops only the shot. The timers must still run out, or a flash that was
  // showing would stay on the screen.
  W().Weapons.WeaponsEnabled = 0;
  Tick(true);
  EXPECT_EQ(W().Weapons.Cooldown, 2);
  EXPECT_EQ(W().Weapons.MuzzleFlashTimer, 0);
  EXPECT_EQ(W().Player.DamageFlashTimer, 1);
  // A pause freezes the world, and UpdateWeapons must then leave even the timers alone; Cooldown
  // stays at 2 from the tick before.
  W().Screen.Paused = 1;
  Tick(true);
  EXPECT_EQ(W().Weapons.Cooldown, 2);
  EXPECT_EQ(W().Player.DamageFlashTimer, 1);
}

TEST_F(WeaponsTest, FiredRoundsLightTheMuzzleAndABarrelLightsItsExplosion) {
  struct Case {
    Weapon weapon;
    int32_t ammo;
    bool muzzle;
  } cases[] = {{Weapon::Pistol, 50, true},
               {Weapon::Shotgun, 50, true},
               {Weapon::Knife, 50, false},
               {Weapon::Pistol, 0, false},
               {Weapon::Shotgun, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weapon " << static_cast<int32_t>(c.weapon) << " ammo " << c.ammo);
    Fresh();
    GameplayBuilder b = Level();
    // 40 ahead and 10 to the side is within the reach of every weapon, so only a lack of rounds
    // can save the barrel.
    const int32_t barrel = b.Barrel(kPx + 40, kPy + 10);
    b.Start();
    Wield(c.weapon);
    W().Player.Ammo = c.ammo;
    Tick(true);
    const LightSource& muzzle = W().Lighting.Slots[kMuzzleLightSlot];
    EXPECT_EQ((muzzle.Flags & kLightFlagOn) != 0, c.muzzle);
    if (c.muzzle) {
      // The muzzle light stands at the player's own position, the explosion light at the barrel's.
      EXPECT_EQ(muzzle.X, kPx);
      EXPECT_EQ(muzzle.Y, kPy);
    }
    // The knife reaches the barrel too: every shot that is taken explodes it.
    const bool exploded = W().Level.Objects[barrel].Sprite == 0;
    EXPECT_EQ(exploded, c.muzzle || c.weapon == Weapon::Knife);
    const LightSource& blast = W().Lighting.Slots[kExplosionLightSlot];
    EXPECT_EQ((blast.Flags & kLightFlagOn) != 0, exploded);
    if (exploded) {
      EXPECT_EQ(blast.X, kPx + 40);
      EXPECT_EQ(blast.Y, kPy + 10);
    }
  }
}

TEST_F(WeaponsTest, NoShotWithoutWeaponsOrWithoutOneInHand) {
  struct Case {
    int32_t enabled, mode;
    Weapon current;
  } cases[] = {{0, 1, Weapon::Pistol}, {1, 0, Weapon::Pistol}, {1, 1, Weapon::None}, {2, 1, Weapon::Pistol}};
  // The player starts with 50 rounds, so a pistol shot that is refused shows as 50 and one that is
  // taken as 49.
  for (const Case& c : cases) {
    Fresh();
    GameplayBuilder b = Level();
    b.Enemy(kPx + 40, kPy);
    b.Start();
    W().Weapons.WeaponsEnabled = c.enabled;
    W().Weapons.WeaponMode = c.mode;
    W().Weapons.CurrentWeapon = c.current;
    Tick(true);
    // Enabled 2 still fires: only 0 turns weapons off for the shot.
    const bool fires = c.enabled != 0 && c.mode != 0 && c.current != Weapon::None;
    EXPECT_EQ(W().Player.Ammo, fires ? 49 : 50);
    EXPECT_EQ(W().Objects.Health[0], fires ? 65 : 100);
  }
}

}  // namespace
}  // namespace tavik
