// Sound cues: each event a player hears raises its cue in the tick it happens, and only then; the shell plays the
// cue's file right after that tick.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "app/sound_effects.h"
#include "gameplay_builder.h"
#include "sim/game_tick.h"
#include "sim/objects.h"
#include "world/level.h"
#include "world_fixture.h"

namespace tavik {
namespace {

using test::GameplayBuilder;
using test::WorldTest;

// The player at (640, 640) looks along +x. A door case moves it to the middle of its cell (10, 10), so that the
// cell ahead is (11, 10).
constexpr int32_t kPx = 640;
// 640 is 10 * 64, the low corner of cell (10, 10), so the cell ahead only begins 64 units away, at
// x 704.
constexpr int32_t kPy = 640;

// Each cue is one bit, so the order in the list does not matter and a cue raised twice in a tick
// looks the same as once.
uint32_t Bits(std::initializer_list<SoundCue> cues) {
  uint32_t bits = 0;
  for (SoundCue cue : cues) bits |= SoundCueBit(cue);
  return bits;
}

// The two steps are plain function pointers, so the lambdas below must capture nothing; they work
// on their arguments and the constants above.
struct CueCase {
  const char* what;
  void (*build)(GameplayBuilder& b, WorldState& w);
  void (*press)(WorldState& w);  // the input of the tick the event happens in
  uint32_t heard;                // the cues of that tick, exactly
};

void Fire(WorldState& w) { w.Input.FirePressed = 1; }
void Use(WorldState& w) { w.Input.UsePressed = 1; }
// For events that need no key: pickups and enemies act by themselves during the tick.
void Nothing(WorldState&) {}

// Several sounding cases have a silent neighbour that differs in one condition, such as rounds,
// health, distance or state. An expected value of 0 means the tick must raise no cue at all.
const CueCase kCases[] = {
    {"the knife", [](GameplayBuilder&, WorldState& w) { w.Weapons.CurrentWeapon = Weapon::Knife; }, Fire,
     Bits({SoundCue::Knife})},
    {"the pistol", [](GameplayBuilder&, WorldState&) {}, Fire, Bits({SoundCue::Pistol})},
    {"the shotgun", [](GameplayBuilder&, WorldState& w) { w.Weapons.CurrentWeapon = Weapon::Shotgun; }, Fire,
     Bits({SoundCue::Shotgun})},
    {"a shotgun without two rounds is silent",
     [](GameplayBuilder&, WorldState& w) {
       w.Weapons.CurrentWeapon = Weapon::Shotgun;
       // One short of the two rounds a shot takes.
       w.Player.Ammo = 1;
     },
     Fire, 0},
    {"a door opening",
     [](GameplayBuilder& b, WorldState& w) {
       // Kind 5 is the closed door and 6 the open one; using it swaps them.
       b.Cell(11, 10, 5);
       w.Player.X = kPx + 32;
     },
     Use, Bits({SoundCue::DoorOpen})},
    {"a door closing",
     [](GameplayBuilder& b, WorldState& w) {
       b.Cell(11, 10, 6);
       w.Player.X = kPx + 32;
     },
     Use, Bits({SoundCue::DoorClose})},
    {"a door held open by the player is silent",
     [](GameplayBuilder& b, WorldState& w) {
       b.Cell(11, 10, 6);
       // At 702 the player is still in cell 10, but its box reaches 702 + 16 = 718, past the door
       // cell's start at 704, so the door cannot close.
       w.Player.X = 11 * 64 - 2;
     },
     Use, 0},
    {"a locked door",
     [](GameplayBuilder& b, WorldState& w) {
       b.Cell(11, 10, 5);
       // A switch linked to the door locks it against direct use. It lies at (100, 100), far from
       // the player, so the use meets the door and not the switch.
       b.Link(100, 100, 11, 10);
       b.Start();
       w.Player.X = kPx + 32;
     },
     Use, Bits({SoundCue::DoorLocked})},
    {"a switch",
     [](GameplayBuilder& b, WorldState&) {
       // Behind the player, who looks along +x: a switch is found by nearness, not by facing it.
       b.Switch(kPx - 20, kPy);
       b.Start();
     },
     Use, Bits({SoundCue::Switch})},
    {"a switch moving its door",
     [](GameplayBuilder& b, WorldState&) {
       // The door is ten cells away both ways, so only the link can move it, and both cues fall in
       // the same tick.
       b.Cell(20, 20, 5);
       b.Link(kPx - 20, kPy, 20, 20);
       b.Start();
     },
     Use, Bits({SoundCue::Switch, SoundCue::DoorOpen})},
    {"a medkit",
     [](GameplayBuilder& b, WorldState& w) {
       b.Medkit(kPx + 10, kPy);
       b.Start();
       // Below full health, or the medkit would stay where it is, as in the next case.
       w.Player.Health = 50;
     },
     Nothing, Bits({SoundCue::Medkit})},
    {"a medkit at full health stays and is silent",
     [](GameplayBuilder& b, WorldState&) {
       b.Medkit(kPx + 10, kPy);
       b.Start();
     },
     Nothing, 0},
    {"ammunition",
     [](GameplayBuilder& b, WorldState&) {
       b.Ammo(kPx + 10, kPy);
       b.Start();
     },
     Nothing, Bits({SoundCue::Ammo})},
    {"a key",
     [](GameplayBuilder& b, WorldState&) {
       b.Key(kPx + 10, kPy);
       b.Start();
     },
     Nothing, Bits({SoundCue::Key})},
    {"an enemy waking",
     [](GameplayBuilder& b, WorldState&) {
       // An enemy wakes at 300 units and, in the next case, does not at 400, so the limit lies
       // between them.
       b.Enemy(kPx + 300, kPy);
       b.Start();
     },
     Nothing, Bits({SoundCue::EnemyWake})},
    {"an enemy out of sight is silent",
     [](GameplayBuilder& b, WorldState&) {
       b.Enemy(kPx + 400, kPy);
       b.Start();
     },
     Nothing, 0},
    {"an enemy already chasing is silent",
     [](GameplayBuilder& b, WorldState& w) {
       b.Enemy(kPx + 300, kPy);
       b.Start();
       // Set after Start, which resets the object states; before it, the enemy would be idle again
       // and raise the wake cue.
       w.Objects.State[0] = kObjectChasing;
     },
     Nothing, 0},
    {"an enemy striking",
     [](GameplayBuilder& b, WorldState& w) {
       b.Enemy(kPx + 30, kPy);
       b.Start();
       w.Objects.State[0] = kObjectChasing;
       // With the timer at 34 and the enemy in contact, the strike falls in this very tick.
       w.Objects.Timer[0] = 34;
     },
     Nothing, Bits({SoundCue::EnemyStrike, SoundCue::PlayerHurt})},
    {"an enemy's last strike",
     [](GameplayBuilder& b, WorldState& w) {
       b.Enemy(kPx + 30, kPy);
       b.Start();
       w.Objects.State[0] = kObjectChasing;
       w.Objects.Timer[0] = 34;
       // Little enough for one strike to kill. The death cue then replaces the hurt cue instead of
       // joining it.
       w.Player.Health = 8;
     },
     Nothing, Bits({SoundCue::EnemyStrike, SoundCue::PlayerDead})},
    {"an enemy dying",
     [](GameplayBuilder& b, WorldState& w) {
       b.Enemy(kPx + 40, kPy, test::EnemyBehaviour(30, 0, 0));
       b.Start();
       // Already chasing, so that no wake cue mixes with the shot and the death.
       w.Objects.State[0] = kObjectChasing;
     },
     Fire, Bits({SoundCue::Pistol, SoundCue::EnemyDie})},
    {"a barrel far away",
     [](GameplayBuilder& b, WorldState&) {
       // At 200 units the blast does not reach the player, so no hurt cue is expected; at 60
       // units, below, it does.
       b.Barrel(kPx + 200, kPy);
       b.Start();
     },
     Fire, Bits({SoundCue::Pistol, SoundCue::Barrel})},
    {"a barrel close by, its blast killing an enemy",
     [](GameplayBuilder& b, WorldState& w) {
       b.Barrel(kPx + 60, kPy);
       b.Enemy(kPx + 60, kPy + 900, test::EnemyBehaviour(50, 0, 1));
       // It stands 40 and 60 units off the barrel, about 72 in a straight line, and aside from the
       // line of fire, so the blast kills it and not the bullet.
       b.Object(kPx + 100, kPy + 60, 13, test::EnemyBehaviour(50, 0, 1));
       b.Start();
       w.Player.Health = 30;
     },
     Fire, Bits({SoundCue::Pistol, SoundCue::Barrel, SoundCue::EnemyDie, SoundCue::PlayerHurt})},
    {"a barrel's blast killing the player",
     [](GameplayBuilder& b, WorldState& w) {
       b.Barrel(kPx + 60, kPy);
       b.Start();
       // The same blast leaves a player with 30 health alive in the case before, so it deals at
       // least 25 and less than 30 at this distance.
       w.Player.Health = 25;
     },
     Fire, Bits({SoundCue::Pistol, SoundCue::Barrel, SoundCue::PlayerDead})},
};

class SoundCueTest : public WorldTest {};

TEST_F(SoundCueTest, EachEventIsHeardInItsTickAndTheShellPlaysItsFile) {
  for (const CueCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // Empties the recorded audio calls, so that the files compared below come from this case
    // alone.
    test::ResetPlatform();
    world = test::MakeWorld();
    GameplayBuilder b(W());
    b.Player(kPx, kPy, 0);
    // A case with objects starts the level itself (ResetObjectStates), then sets the states it needs.
    c.build(b, W());
    W().Input.Focused = 1;
    c.press(W());
    const ShellRequests asks = test::Tick(W());
    // An exact match: an extra cue fails the case just as a missing one does.
    EXPECT_EQ(asks.Sounds, c.heard);
    // The shell plays each cue of the tick once, in cue order, right after it.
    std::string expected;
    // Walks the cues by number, not in the order a case lists them, since that is the order the
    // shell plays them in.
    for (int32_t cue = 0; cue < kSoundCueCount; ++cue) {
      if ((c.heard & SoundCueBit(static_cast<SoundCue>(cue))) != 0) expected += std::string(kSoundCueFiles[cue]) + ";";
    }
    std::string played;
    for (int32_t i = 0; i < test::Platform().AudioCallCount; ++i) {
      const test::AudioCall& call = test::Platform().AudioCalls[i];
      EXPECT_EQ(call.Kind, test::AudioCallKind::Effect);
      played += std::string(call.Path) + ";";
    }
    // One comparison covers names, count and order. For a silent case both strings are empty.
    EXPECT_EQ(played, expected);
  }
}

TEST_F(SoundCueTest, ACueIsHeardOnceAndNotAgainInTheTicksAfter) {
  GameplayBuilder b(W());
  b.Player(kPx, kPy, 0);
  b.Enemy(kPx + 300, kPy);
  b.Start();
  W().Input.Focused = 1;
  EXPECT_EQ(test::Tick(W()).Sounds, Bits({SoundCue::EnemyWake}));
  EXPECT_EQ(test::Tick(W()).Sounds, 0u) << "the chasing enemy woke again";
  // Pressed once and not cleared by the test, so the last tick is silent only because a press
  // lasts for a single tick.
  W().Input.FirePressed = 1;
  EXPECT_EQ(test::Tick(W()).Sounds, Bits({SoundCue::Pistol}));
  EXPECT_EQ(test::Tick(W()).Sounds, 0u) << "the shot was heard again";
}

TEST_F(SoundCueTest, AFrozenWorldIsSilent) {
  GameplayBuilder b(W());
  b.Player(kPx, kPy, 0);
  b.Enemy(kPx + 300, kPy);
  b.Start();
  W().Input.Focused = 1;
  // Both a shot and an enemy within waking distance are waiting, so the silence comes from the
  // pause and not from a lack of events.
  W().Screen.Paused = 1;
  W().Input.FirePressed = 1;
  EXPECT_EQ(test::Tick(W()).Sounds, 0u);
  EXPECT_EQ(test::Platform().AudioCallCount, 0);
}

}  // namespace
}  // namespace tavik
