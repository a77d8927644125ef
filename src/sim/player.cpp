// Player update: scenes hand-off, turning, use, 16.16 movement with sliding, step trigger.
#include "sim/player.h"

#include "core/trig.h"
#include "sim/doors.h"
#include "sim/game_tick.h"
#include "sim/scene.h"
#include "sim/transition.h"
#include "world/level.h"

namespace tavik {

namespace {

constexpr int64_t kOne = 65536;            // 1.0 in 16.16
constexpr int64_t kDiagonalScale = 46341;  // 1/sqrt(2) in 16.16: diagonals are as fast as straight lines
constexpr int32_t kMaxStepPasses = 64;

// Drives the scene for this tick; true when a scene is playing and the player does nothing else.
bool DriveScene(WorldState& w) {
  if (w.Scene.Requested != 0) StartScene(w);
  if (w.Input.ScenePressed != 0 && w.Scene.Active == 0) StartScene(w);
  if (w.Scene.Active == 0) return false;
  if (w.Input.SkipScenePressed != 0) {
    StopScene(w);
  } else {
    StepScene(w);
  }
  return true;
}

// Splits a 16.16 distance plus the carried fraction into whole units (toward zero) and the new fraction.
int32_t WholeUnits(int64_t displacement, int32_t& remainder) {
  const int64_t total = displacement + remainder;
  const int64_t whole = total / kOne;
  remainder = static_cast<int32_t>(total - whole * kOne);
  return static_cast<int32_t>(whole);
}

// Moves one map unit at a time, x then y, so a blocked axis stops while the other slides on.
void StepPlayer(WorldState& w, int32_t stepX, int32_t stepY) {
  PlayerState& p = w.Player;
  for (int32_t pass = 0; pass < kMaxStepPasses; ++pass) {
    if (stepX == 0 && stepY == 0) return;
    if (stepX != 0) {
      const int32_t d = stepX > 0 ? 1 : -1;
      if (CanStandAt(w, p.X + d, p.Y) != 0) {
        p.X += d;
        stepX -= d;
      } else {
        stepX = 0;
        p.RemainderX = 0;
      }
    }
    if (stepY != 0) {
      const int32_t d = stepY > 0 ? 1 : -1;
      if (CanStandAt(w, p.X, p.Y + d) != 0) {
        p.Y += d;
        stepY -= d;
      } else {
        stepY = 0;
        p.RemainderY = 0;
      }
    }
  }
}

void MovePlayer(WorldState& w) {
  const InputState& input = w.Input;
  PlayerState& p = w.Player;
  const int64_t f = static_cast<int64_t>(input.Forward) - input.Backward;
  const int64_t s = static_cast<int64_t>(input.StrafeRight) - input.StrafeLeft;
  if (f == 0 && s == 0) return;

  int64_t v = static_cast<int64_t>(input.Run != 0 ? p.RunSpeed : p.WalkSpeed) * kOne;
  if (f != 0 && s != 0) v = (v * kDiagonalScale) >> 16;
  const int64_t c = kCosTable[p.Angle & kAngleMask];
  const int64_t n = kSinTable[p.Angle & kAngleMask];
  const int64_t dx = (c * f - n * s) * v / kOne;
  const int64_t dy = (n * f + c * s) * v / kOne;

  const int32_t stepX = WholeUnits(dx, p.RemainderX);
  const int32_t stepY = WholeUnits(dy, p.RemainderY);
  StepPlayer(w, stepX, stepY);
}

}  // namespace

int32_t CanStandAt(const WorldState& w, int32_t x, int32_t y) {
  const int32_t r = w.Player.Radius;
  const int32_t firstColumn = (x - r) >> kCellShift;
  const int32_t lastColumn = (x + r) >> kCellShift;
  const int32_t firstRow = (y - r) >> kCellShift;
  const int32_t lastRow = (y + r) >> kCellShift;
  for (int32_t row = firstRow; row <= lastRow; ++row) {
    for (int32_t column = firstColumn; column <= lastColumn; ++column) {
      const int32_t kind = CellAt(w, column, row);
      // Portals are solid for rays but the player walks into them to leave the level.
      if (kind != static_cast<int32_t>(CellKind::Portal) && IsSolid(kind)) return 0;
    }
  }
  return 1;
}

void UpdatePlayer(WorldState& w) {
  w.Screen.TickHalted = 1;
  if (DriveScene(w)) return;
  w.Screen.TickHalted = 0;

  const InputState& input = w.Input;
  PlayerState& p = w.Player;
  // The held mouse's steps (0 from the keyboard alone and in replays) add to the keys' turn.
  p.Angle = (p.Angle + (input.TurnRight - input.TurnLeft) * p.TurnSpeed + input.MouseTurn) & kAngleMask;

  // The use action may start a level exit; then the player stays where it is this tick.
  bool frozen = false;
  if (input.UsePressed != 0) {
    UseAction(w);
    frozen = IsWorldFrozen(w) != 0;
  }
  if (!frozen) MovePlayer(w);
  if (IsWorldFrozen(w) == 0) CheckStepTrigger(w);
}

}  // namespace tavik
