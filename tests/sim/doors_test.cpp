// Doors, locks, keys, switches and the use action: the cell ahead, the doorway test, links and the prompt.
#include "sim/doors.h"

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

using test::GameplayBuilder;
using test::WorldTest;

// Checks what a press of the use key does to the cell ahead and to the switches in reach. Tests
// lay out doors, links, switches and exits with the builder and then press in one of two ways: Use
// calls UseAction for the cell ahead, while PressAt moves the player and runs UpdateObjects for
// the switches; one test runs the whole tick to show which comes first. Results are read from the
// door's cell (5 closed, 6 open), the switch's state, the toast, and UsePressed, which stays 1
// when nothing took the press.
constexpr Cp1251Text kOpened("ДВЕРЬ ОТКРЫТА");
constexpr Cp1251Text kClosed("ДВЕРЬ ЗАКРЫТА");
constexpr Cp1251Text kLocked("ДВЕРЬ ЗАПЕРТА");
constexpr Cp1251Text kSwitchOn("ПЕРЕКЛЮЧАТЕЛЬ: ВКЛ");
constexpr Cp1251Text kSwitchOff("ПЕРЕКЛЮЧАТЕЛЬ: ВЫКЛ");

// The door at (3, 2) is the cell ahead of the player at (160, 160) looking along +x.
constexpr int32_t kDoorX = 3;
constexpr int32_t kDoorY = 2;
// A switch spot far from the player's start, and the player's place beside it.
constexpr int32_t kSwitchX = 900;
constexpr int32_t kSwitchY = 900;

class DoorsTest : public WorldTest {
 protected:
  // Hands the builder back before Start, so that a test can still add links, switches or a player
  // position.
  GameplayBuilder Level(uint8_t doorKind = 5) {
    GameplayBuilder b(W());
    b.Cell(kDoorX, kDoorY, doorKind);
    return b;
  }
  // Runs UseAction without UpdateObjects, so a UsePressed still set afterwards means that nothing
  // ahead took the press.
  void Use() {
    W().Input.UsePressed = 1;
    UseAction(W());
  }
  // One press of the use key reaching the switches, with the player standing at (x, y).
  void PressAt(int32_t x, int32_t y) {
    // The player is moved in place and the level is not rebuilt, so door and switch states from
    // earlier presses carry over. The player also stays here afterwards: a test that goes on to
    // Use must first move back to the door.
    W().Player.X = x;
    W().Player.Y = y;
    W().Input.UsePressed = 1;
    UpdateObjects(W());
  }
  int32_t Door() { return CellAt(W(), kDoorX, kDoorY); }
  void ExpectToast(const char* text, int32_t ticks, uint32_t colour) {
    EXPECT_EQ(std::string(W().Message.Text), text);
    EXPECT_EQ(W().Message.Timer, ticks);
    EXPECT_EQ(W().Message.Colour, colour);
  }
  // Emptied between presses, so that a later check cannot pass on a message left by an earlier
  // one.
  void ClearToast() { W().Message = Toast{}; }
  void ExpectNoToast() { EXPECT_EQ(W().Message.Timer, 0) << "message: " << W().Message.Text; }
};

// The offset is the table entry times 60, shifted down by 16, and the cell is the sum shifted down
// by 6. At (100, 100) and angle 0 that is 100 + 60 = 160 and 160 >> 6 = 2 across, 100 >> 6 = 1
// down.
TEST_F(DoorsTest, CellAheadIs60UnitsAlongTheView) {
  struct Case {
    int32_t x, y, angle, cellX, cellY;
  } cases[] = {
      {100, 100, 0, 2, 1},     {100, 100, 128, 1, 2}, {100, 100, 256, 0, 1},
      {100, 100, 384, 1, 0},   {100, 100, 512, 2, 1},  // the angle is masked
      {100, 100, 64, 2, 2},                            // (46341 * 60) >> 16 = 42
      {100, 100, 320, 0, 0},                           // -42.4 floors to -43: 57 >> 6 = 0
      {106, 106, 320, 0, 0},                           // floored 63 >> 6 = 0; truncated, 64 would be cell 1
      {30, 30, 256, -1, 0},                            // -30 >> 6 floors to -1: outside the grid
      {1000, 1000, 0, 16, 15},
  };
  GameplayBuilder b(W());
  for (const Case& c : cases) {
    // Player writes to the world at once, so the cases can share one builder without calling
    // Start.
    b.Player(c.x, c.y, c.angle);
    const CellPosition ahead = CellAhead(W());
    EXPECT_EQ(ahead.X, c.cellX) << c.x << "," << c.y << " angle " << c.angle;
    EXPECT_EQ(ahead.Y, c.cellY) << c.x << "," << c.y << " angle " << c.angle;
  }
}

TEST_F(DoorsTest, AFreeDoorOpensAndClosesWithItsMessages) {
  Level().Start();
  Use();
  EXPECT_EQ(Door(), 6);
  EXPECT_EQ(W().Input.UsePressed, 0);
  ExpectToast(kOpened.c_str(), 50, 0x00FF00);
  Use();
  EXPECT_EQ(Door(), 5);
  ExpectToast(kClosed.c_str(), 50, 0xFFFF00);
}

// The box reaches 16 units each way from the player, and the door cell covers x 192 to 255 and y
// 128 to 191. From x 175 the box ends at 191, still column 2, and the door closes; from 176 it
// ends at 192, column 3, and the door stays open. Vertically the same edge lies between y 111 and
// 112.
TEST_F(DoorsTest, TheDoorwayTestUsesOnlyThePlayersBox) {
  struct Case {
    const char* what;
    int32_t x, y, angle;
    bool closes;
  } cases[] = {
      {"box ends at 191, left of the door", 175, 160, 0, true},
      {"box reaches 192 by one unit", 176, 160, 0, false},
      {"standing far back inside the door cell", 194, 160, 0, false},
      {"box ends at 127, above the door", 200, 111, 128, true},
      {"box reaches 128 by one unit", 200, 112, 128, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ResetPlatform();
    // The world is replaced before Level is called, because the builder is made on whatever W()
    // returns at that moment.
    world = test::MakeWorld();
    GameplayBuilder b = Level(6);
    b.Player(c.x, c.y, c.angle);
    b.Object(kDoorX * 64 + 32, kDoorY * 64 + 32, 13);  // an enemy in the doorway keeps nothing open
    b.Start();
    // Without this guard a case aimed past the door would leave it open and look like a doorway
    // refusal.
    ASSERT_EQ(CellAhead(W()).X, kDoorX);
    ASSERT_EQ(CellAhead(W()).Y, kDoorY);
    Use();
    EXPECT_EQ(Door(), c.closes ? 5 : 6);
    EXPECT_EQ(W().Input.UsePressed, 0);  // consumed either way
    if (c.closes) {
      ExpectToast(kClosed.c_str(), 50, 0xFFFF00);
    } else {
      ExpectNoToast();
    }
  }
}

TEST_F(DoorsTest, APlainLinkLocksTheDoorForTheUseKeyButItsSwitchWorksIt) {
  GameplayBuilder b = Level();
  const int32_t link = b.Link(kSwitchX, kSwitchY, kDoorX, kDoorY);
  b.Start();
  // Both key counts are tried on both door kinds: a plain link refuses the use key whether the
  // door is closed or open, and keys in hand change nothing and are not spent.
  for (int32_t keys : {0, 2}) {
    for (uint8_t kind : {5, 6}) {
      SetCell(W(), kDoorX, kDoorY, kind);
      W().Player.Keys = keys;
      ClearToast();
      Use();
      EXPECT_EQ(Door(), kind);
      EXPECT_EQ(W().Player.Keys, keys);
      ExpectToast(kLocked.c_str(), 50, 0xFFFF00);
    }
  }
  SetCell(W(), kDoorX, kDoorY, 5);
  // The corner of the switch's square reach; one unit further on either axis would miss.
  PressAt(kSwitchX + 47, kSwitchY - 47);
  EXPECT_EQ(Door(), 6);
  EXPECT_EQ(W().Objects.State[link], 1);
  EXPECT_EQ(W().Input.UsePressed, 0);
  ExpectToast(kSwitchOn.c_str(), 60, 0x00FF00);
  PressAt(kSwitchX, kSwitchY);
  EXPECT_EQ(Door(), 5);
  EXPECT_EQ(W().Objects.State[link], 0);
  ExpectToast(kSwitchOff.c_str(), 60, 0xFFFF00);
}

TEST_F(DoorsTest, AKeyLinkSpendsOneKeyOnceForTheRestOfTheLevel) {
  GameplayBuilder b = Level();
  b.Link(kSwitchX, kSwitchY, kDoorX, kDoorY, true);
  b.Start();
  Use();
  EXPECT_EQ(Door(), 5);
  ExpectToast(kLocked.c_str(), 50, 0xFFFF00);

  // Two keys, so that paying twice would show: the first opening leaves 1, and closing and opening
  // again must still leave 1.
  W().Player.Keys = 2;
  Use();
  EXPECT_EQ(Door(), 6);
  EXPECT_EQ(W().Player.Keys, 1);
  // The unlock is stored per cell at row * 32 + column, here 2 * 32 + 3 = 67.
  EXPECT_EQ(W().Level.DoorUnlocked[kDoorY * 32 + kDoorX], 1);
  ExpectToast(kOpened.c_str(), 50, 0x00FF00);
  Use();
  EXPECT_EQ(Door(), 5);
  Use();
  EXPECT_EQ(Door(), 6);
  EXPECT_EQ(W().Player.Keys, 1);

  // A new level entry locks it again.
  ResetObjectStates(W());
  EXPECT_EQ(W().Level.DoorUnlocked[kDoorY * 32 + kDoorX], 0);
}

TEST_F(DoorsTest, AKeyLinkedDoorOpenedByItsSwitchAndThenUsed) {
  GameplayBuilder b = Level();
  b.Link(kSwitchX, kSwitchY, kDoorX, kDoorY, true);
  b.Start();
  PressAt(kSwitchX, kSwitchY);
  ASSERT_EQ(Door(), 6);
  // The switch works the door without unlocking it, so the use key below still meets the lock.
  EXPECT_EQ(W().Level.DoorUnlocked[kDoorY * 32 + kDoorX], 0);

  // PressAt left the player beside the switch; back at (160, 160) the door is the cell ahead
  // again.
  b.Player(160, 160, 0);
  Use();
  EXPECT_EQ(Door(), 6);
  ExpectToast(kLocked.c_str(), 50, 0xFFFF00);
  W().Player.Keys = 1;
  // The lock stands in the way of closing as well: the key is spent although the door is already
  // open.
  Use();
  EXPECT_EQ(Door(), 5);
  EXPECT_EQ(W().Player.Keys, 0);
  ExpectToast(kClosed.c_str(), 50, 0xFFFF00);
}

TEST_F(DoorsTest, AKeyLockOnADoorThatStartsOpen) {
  // Odd but loadable: a key lock on a door that starts open, used first from inside its doorway.
  GameplayBuilder b = Level(6);
  b.Link(kSwitchX, kSwitchY, kDoorX, kDoorY, true);
  // The box ends at 176 + 16 = 192, the first unit of the door cell, so the door cannot close from
  // here.
  b.Player(176, 160, 0);
  b.Start();
  Use();
  EXPECT_EQ(Door(), 6);
  ExpectToast(kLocked.c_str(), 50, 0xFFFF00);
  ClearToast();
  W().Player.Keys = 1;
  // The lock is settled before the doorway test. The key is spent and the cell marked unlocked
  // even though the player's box then keeps the door open, and no message appears.
  Use();
  EXPECT_EQ(Door(), 6);
  EXPECT_EQ(W().Player.Keys, 0);
  EXPECT_EQ(W().Level.DoorUnlocked[kDoorY * 32 + kDoorX], 1);
  ExpectNoToast();
  b.Player(160, 160, 0);
  // From 160 the box ends at 176, clear of the door. It closes with no key left, because the
  // unlock was recorded by the refused press.
  Use();
  EXPECT_EQ(Door(), 5);
}

// A link switch shows what its door became, not a flip of its own: a door open at load is closed by the first
// press, and the switch, off at the start, reports off.
TEST_F(DoorsTest, ALinkSwitchFollowsItsDoorsResult) {
  GameplayBuilder b = Level(6);
  const int32_t link = b.Link(kSwitchX, kSwitchY, kDoorX, kDoorY);
  b.Start();
  ASSERT_EQ(W().Objects.State[link], 0);
  PressAt(kSwitchX, kSwitchY);
  EXPECT_EQ(Door(), 5);
  EXPECT_EQ(W().Objects.State[link], 0);
  ExpectToast(kSwitchOff.c_str(), 60, 0xFFFF00);
  PressAt(kSwitchX, kSwitchY);
  EXPECT_EQ(Door(), 6);
  EXPECT_EQ(W().Objects.State[link], 1);
  ExpectToast(kSwitchOn.c_str(), 60, 0x00FF00);
}

TEST_F(DoorsTest, AnInvisibleLinkLocksItsDoorButIsNoSwitch) {
  GameplayBuilder b = Level();
  // The trailing 0 makes the link invisible. It still locks the door, but UpdateObjects gives it
  // no press.
  const int32_t link = b.Link(kSwitchX, kSwitchY, kDoorX, kDoorY, true, 0);
  b.Start();
  Use();
  ExpectToast(kLocked.c_str(), 50, 0xFFFF00);
  PressAt(kSwitchX, kSwitchY);
  EXPECT_EQ(Door(), 5);
  EXPECT_EQ(W().Objects.State[link], 0);
  EXPECT_EQ(W().Input.UsePressed, 1);  // nobody took the press
}

// Each axis is compared on its own: (47, 47) is about 66 units away and still reacts, while (48,
// 0) is nearer and does not.
TEST_F(DoorsTest, TheSwitchReachIsASquareOf47) {
  struct Case {
    int32_t dx, dy;
    bool reacts;
  } cases[] = {
      {47, 47, true}, {-47, -47, true}, {0, 0, true}, {48, 0, false}, {-48, 0, false}, {0, 48, false}, {47, -48, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
    test::ResetPlatform();
    world = test::MakeWorld();
    GameplayBuilder b = Level();
    const int32_t plain = b.Switch(kSwitchX, kSwitchY);
    b.Start();
    PressAt(kSwitchX + c.dx, kSwitchY + c.dy);
    EXPECT_EQ(W().Objects.State[plain], c.reacts ? 1 : 0);
    EXPECT_EQ(W().Input.UsePressed, c.reacts ? 0 : 1);
  }
}

TEST_F(DoorsTest, OfTwoSwitchesInReachOnlyTheFirstInTheListFlips) {
  GameplayBuilder b = Level();
  b.Switch(100, 100);  // out of reach, earlier in the list
  // This switch and the next stand 20 units either side of the player, so distance cannot decide
  // between them, only list order.
  const int32_t first = b.Switch(kSwitchX + 20, kSwitchY);
  const int32_t second = b.Link(kSwitchX - 20, kSwitchY, kDoorX, kDoorY);
  b.Start();
  PressAt(kSwitchX, kSwitchY);
  EXPECT_EQ(W().Objects.State[first], 1);
  EXPECT_EQ(W().Objects.State[second], 0);
  // The second switch is the one linked to the door, so a door still closed confirms that it was
  // not worked.
  EXPECT_EQ(Door(), 5);
  ExpectToast(kSwitchOn.c_str(), 60, 0x00FF00);
  // The first switch takes this press too and flips back; the second gets no turn while the first
  // is in reach.
  PressAt(kSwitchX, kSwitchY);
  EXPECT_EQ(W().Objects.State[first], 0);
  ExpectToast(kSwitchOff.c_str(), 60, 0xFFFF00);
}

TEST_F(DoorsTest, ADoorAheadTakesThePressBeforeASwitchInReach) {
  GameplayBuilder b = Level();
  // Ten units from the player on both axes, well inside the reach, so only the order within the
  // tick keeps this press from the switch.
  const int32_t plain = b.Switch(170, 150);
  b.Start();
  W().Input.UsePressed = 1;
  test::Tick(W());
  EXPECT_EQ(Door(), 6);
  EXPECT_EQ(W().Objects.State[plain], 0);
  ExpectToast(kOpened.c_str(), 49, 0x00FF00);  // the tick's own countdown has run once
  // With nothing to use ahead, the same press reaches the switch in the same tick.
  b.Player(160, 160, 256);
  // Facing -x, the point ahead is 160 - 60 = 100, cell 1, which is open floor. UseAction leaves
  // the press set and the switch can take it.
  W().Input.UsePressed = 1;
  test::Tick(W());
  EXPECT_EQ(W().Objects.State[plain], 1);
}

TEST_F(DoorsTest, ASwitchWhoseDoorThePlayerStandsInDoesNothingButTakesThePress) {
  GameplayBuilder b = Level(6);
  const int32_t link = b.Link(200, 200, kDoorX, kDoorY);
  b.Start();
  // Set by hand to agree with the open door, so that a press that got through would show as a
  // change to 0.
  W().Objects.State[link] = 1;
  // The switch is 30 units away and so in reach: the refusal comes from the doorway, not from
  // distance.
  PressAt(200, 170);  // box rows 2..2, columns 2..3: inside the doorway
  EXPECT_EQ(Door(), 6);
  EXPECT_EQ(W().Objects.State[link], 1);
  EXPECT_EQ(W().Input.UsePressed, 0);
  ExpectNoToast();
}

TEST_F(DoorsTest, ASwitchLinkedToACellThatIsNoDoorDoesNothing) {
  // Odd but loadable: the editor can write a link to a cell that is a wall by now.
  GameplayBuilder b = Level();
  b.Cell(9, 9, 3);
  const int32_t link = b.Link(kSwitchX, kSwitchY, 9, 9);
  // Column 40 lies outside the 32-column grid, so the link's target has to be checked before the
  // grid is touched.
  const int32_t outside = b.Link(kSwitchX + 100, kSwitchY, 40, 200);
  b.Start();
  PressAt(kSwitchX, kSwitchY);
  // The switches stand 100 units apart, beyond the reach of 47, so each press can meet only its
  // own.
  PressAt(kSwitchX + 100, kSwitchY);
  EXPECT_EQ(CellAt(W(), 9, 9), 3);
  EXPECT_EQ(W().Objects.State[link], 0);
  EXPECT_EQ(W().Objects.State[outside], 0);
  EXPECT_EQ(W().Input.UsePressed, 0);
  ExpectNoToast();
}

TEST_F(DoorsTest, ExitsAheadAreEnteredAndTheDoorBranchWinsOnADoorCell) {
  struct Case {
    const char* what;
    uint8_t kind;
    bool exitRecord;
    int32_t prompt;
    bool requested;
  } cases[] = {
      {"exit on open floor", 0, true, 2, true},     {"exit on a wall cell", 2, true, 2, true},
      {"portal with its exit", 10, true, 2, true},  {"portal without an exit", 10, false, 2, false},
      {"exit on a closed door", 5, true, 1, false}, {"exit on an open door", 6, true, 1, false},
      {"open floor", 0, false, 0, false},           {"wall", 1, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ResetPlatform();
    world = test::MakeWorld();
    GameplayBuilder b = Level(c.kind);
    if (c.exitRecord) b.Exit(kDoorX, kDoorY, "next.dat", 5, 6, 128, 1);
    b.Start();
    // The prompt is 1 for a door and 2 for an exit or portal. A door cell keeps 1 even with an
    // exit on it.
    EXPECT_EQ(UsePromptAhead(W()), c.prompt);
    Use();
    EXPECT_EQ(W().Transition.Phase, c.requested ? TransitionPhase::FadeOut : TransitionPhase::None);
    if (c.requested) {
      EXPECT_STREQ(W().Transition.PendingDestination, "next.dat");
      EXPECT_EQ(W().Transition.PendingSpawnX, 5);
      EXPECT_EQ(W().Transition.PendingSpawnY, 6);
      EXPECT_EQ(W().Transition.PendingSpawnAngle, 128);
    }
    // A portal without an exit shows prompt 2 yet leaves the press set, so the prompt alone does
    // not tell whether the press will be taken.
    const bool consumed = c.requested || c.kind == 5 || c.kind == 6;
    EXPECT_EQ(W().Input.UsePressed, consumed ? 0 : 1);
  }
}

TEST_F(DoorsTest, ThePromptNamesDoorsLockedOrNotAndChangesNothing) {
  GameplayBuilder b = Level();
  b.Link(kSwitchX, kSwitchY, kDoorX, kDoorY);
  b.Start();
  // The plain link locks this door, but the prompt is 1 as for a free one; the locked message
  // comes only with the press.
  EXPECT_EQ(UsePromptAhead(W()), 1);
  EXPECT_EQ(Door(), 5);
  b.Player(160, 160, 256);  // cell ahead (1, 2): open floor
  EXPECT_EQ(UsePromptAhead(W()), 0);
  b.Player(40, 40, 256);  // cell ahead (-1, 0): outside the grid
  EXPECT_EQ(UsePromptAhead(W()), 0);
  Use();
  EXPECT_EQ(W().Input.UsePressed, 1);
}

}  // namespace
}  // namespace tavik
