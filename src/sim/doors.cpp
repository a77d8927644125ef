// Doors, switches and the use action.
#include "sim/doors.h"

#include "core/cp1251.h"
#include "core/trig.h"
#include "sim/game_tick.h"
#include "sim/toast.h"
#include "sim/transition.h"
#include "world/level.h"

namespace tavik {

namespace {

constexpr int32_t kReachAhead = 60;   // under a cell: near its edge the neighbour, far back the player's own cell
constexpr int32_t kSwitchReach = 48;  // on each axis, exclusive: a square of 47 units
constexpr int32_t kDoorOpened = 6;
constexpr int32_t kDoorClosed = 5;

constexpr Cp1251Text kDoorOpenText("ДВЕРЬ ОТКРЫТА");
constexpr Cp1251Text kDoorClosedText("ДВЕРЬ ЗАКРЫТА");
constexpr Cp1251Text kDoorLockedText("ДВЕРЬ ЗАПЕРТА");
constexpr Cp1251Text kSwitchOnText("ПЕРЕКЛЮЧАТЕЛЬ: ВКЛ");
constexpr Cp1251Text kSwitchOffText("ПЕРЕКЛЮЧАТЕЛЬ: ВЫКЛ");

// True when the use action may move the door at (x, y), spending a key on a key lock if it must.
bool PassLock(WorldState& w, int32_t x, int32_t y) {
  uint8_t& unlocked = w.Level.DoorUnlocked[y * kGridSize + x];
  if (unlocked != 0) return true;
  // Every object counts, sprite or not: an invisible link is a pure lock.
  for (int32_t i = 0; i < w.Level.ObjectCount && i < kMaxObjects; ++i) {
    const uint32_t behaviour = w.Level.Objects[i].Behaviour;
    if (!IsDoorLink(behaviour) || DoorLinkX(behaviour) != x || DoorLinkY(behaviour) != y) continue;
    if ((behaviour & kDoorLinkKeyBit) != 0 && w.Player.Keys > 0) {
      --w.Player.Keys;
      unlocked = 1;
      return true;
    }
    ShowToast(w, kDoorLockedText.c_str(), 50, 0xFFFF00);
    RaiseCue(w, SoundCue::DoorLocked);
    return false;
  }
  return true;
}

const LevelExit* ExitAt(const WorldState& w, int32_t x, int32_t y) {
  for (int32_t i = 0; i < w.Level.ExitCount && i < kMaxExits; ++i) {
    const LevelExit& e = w.Level.Exits[i];
    if (e.CellX == x && e.CellY == y) return &e;
  }
  return nullptr;
}

bool WithinSwitchReach(int64_t d) { return d > -kSwitchReach && d < kSwitchReach; }

}  // namespace

CellPosition CellAhead(const WorldState& w) {
  const int32_t a = w.Player.Angle & kAngleMask;
  const auto ox = static_cast<int32_t>((static_cast<int64_t>(kCosTable[a]) * kReachAhead) >> 16);
  const auto oy = static_cast<int32_t>((static_cast<int64_t>(kSinTable[a]) * kReachAhead) >> 16);
  return {(w.Player.X + ox) >> kCellShift, (w.Player.Y + oy) >> kCellShift};
}

int32_t ToggleDoor(WorldState& w, int32_t x, int32_t y) {
  const int32_t kind = CellAt(w, x, y);
  if (kind == kDoorClosed) {
    SetCell(w, x, y, kDoorOpened);
    RaiseCue(w, SoundCue::DoorOpen);
    return kDoorOpened;
  }
  if (kind != kDoorOpened) return 0;
  // Only the player's own box keeps a doorway open; enemies and pickups in it do not.
  const PlayerState& p = w.Player;
  const bool inColumns = x >= (p.X - p.Radius) >> kCellShift && x <= (p.X + p.Radius) >> kCellShift;
  const bool inRows = y >= (p.Y - p.Radius) >> kCellShift && y <= (p.Y + p.Radius) >> kCellShift;
  if (inColumns && inRows) return 0;
  SetCell(w, x, y, kDoorClosed);
  RaiseCue(w, SoundCue::DoorClose);
  return kDoorClosed;
}

void UseAction(WorldState& w) {
  const CellPosition ahead = CellAhead(w);
  const int32_t kind = CellAt(w, ahead.X, ahead.Y);
  if (IsDoorKind(kind)) {
    w.Input.UsePressed = 0;
    if (!PassLock(w, ahead.X, ahead.Y)) return;
    const int32_t result = ToggleDoor(w, ahead.X, ahead.Y);
    if (result == kDoorOpened) ShowToast(w, kDoorOpenText.c_str(), 50, 0x00FF00);
    if (result == kDoorClosed) ShowToast(w, kDoorClosedText.c_str(), 50, 0xFFFF00);
    return;
  }
  // Whatever the cell's kind, an exit record on it is entered; a portal without one does nothing.
  const LevelExit* e = ExitAt(w, ahead.X, ahead.Y);
  if (e == nullptr) return;
  w.Input.UsePressed = 0;
  RequestLevelExit(w, e->Destination, e->SpawnX, e->SpawnY, e->SpawnAngle, e->Fade, e->Reserved & kExitNewGame);
}

int32_t UsePromptAhead(const WorldState& w) {
  const CellPosition ahead = CellAhead(w);
  const int32_t kind = CellAt(w, ahead.X, ahead.Y);
  if (IsDoorKind(kind)) return 1;
  if (kind == static_cast<int32_t>(CellKind::Portal)) return 2;
  return ExitAt(w, ahead.X, ahead.Y) != nullptr ? 2 : 0;
}

void OperateSwitch(WorldState& w, int32_t i) {
  const LevelObject& object = w.Level.Objects[i];
  const int64_t dx = static_cast<int64_t>(w.Player.X) - object.X;
  const int64_t dy = static_cast<int64_t>(w.Player.Y) - object.Y;
  if (!WithinSwitchReach(dx) || !WithinSwitchReach(dy)) return;
  if (w.Input.UsePressed == 0) return;
  // The first switch in reach takes the press; later ones in the list do not see it.
  w.Input.UsePressed = 0;
  int32_t& state = w.Objects.State[i];
  if (IsDoorLink(object.Behaviour)) {
    // A switch moves its door whatever the key lock says.
    const int32_t result = ToggleDoor(w, DoorLinkX(object.Behaviour), DoorLinkY(object.Behaviour));
    if (result == 0) return;
    state = result == kDoorOpened ? 1 : 0;
  } else {
    state = state == 0 ? 1 : 0;
  }
  RaiseCue(w, SoundCue::Switch);
  if (state == 1) {
    ShowToast(w, kSwitchOnText.c_str(), 60, 0x00FF00);
  } else {
    ShowToast(w, kSwitchOffText.c_str(), 60, 0xFFFF00);
  }
}

}  // namespace tavik
