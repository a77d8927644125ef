// Objects: behaviour decoding, pickups, enemies and barrels.
#include "sim/objects.h"

#include "core/cp1251.h"
#include "sim/doors.h"
#include "sim/game_tick.h"
#include "sim/toast.h"
#include "world/level.h"

namespace tavik {

namespace {

constexpr int32_t kDefaultHealth = 100;
constexpr int32_t kDefaultSpeed = 2;
constexpr int32_t kDefaultSightRange = 384;
constexpr int32_t kSightUnit = 64;  // the behaviour word gives the sight range in whole cells

constexpr int32_t kPickupReach = 31;  // on each axis: the reach is a square
constexpr int32_t kMedkitHealth = 25;
constexpr int32_t kAmmoRounds = 20;
constexpr int32_t kMedkitScore = 25;
constexpr int32_t kAmmoScore = 10;
constexpr int32_t kKeyScore = 50;

constexpr int32_t kDeadZone = 16;              // an enemy this close on an axis stops stepping on it
constexpr int64_t kStrikeReachSquared = 2304;  // 48 units, as a distance
constexpr int32_t kStrikeTicks = 35;
constexpr int32_t kStrikeDamage = 8;
constexpr int32_t kStrikeFlashTicks = 6;
constexpr int32_t kBodyTicks = 120;

constexpr Cp1251Text kMedkitText("АПТЕЧКА +25 ЗДОРОВЬЯ");
constexpr Cp1251Text kAmmoText("БОЕПРИПАСЫ +20 ПАТРОНОВ");
constexpr Cp1251Text kKeyText("ПОЛУЧЕН КЛЮЧ");

int32_t KindForSprite(uint32_t sprite) {
  switch (sprite) {
    case 11:
      return static_cast<int32_t>(ObjectKind::Barrel);
    case 13:
      return static_cast<int32_t>(ObjectKind::Enemy);
    case 14:
      return static_cast<int32_t>(ObjectKind::Medkit);
    case 15:
      return static_cast<int32_t>(ObjectKind::Ammo);
    default:
      return static_cast<int32_t>(ObjectKind::None);
  }
}

void Retire(WorldState& w, int32_t i) {
  w.Level.Objects[i].Sprite = 0;
  w.Objects.Kind[i] = static_cast<int32_t>(ObjectKind::None);
}

int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

// Player minus object, wide enough for any stored position.
struct Offset {
  int64_t dx, dy, d2;
};

void TakeMedkit(WorldState& w, int32_t i, const Offset& o) {
  PlayerState& p = w.Player;
  if (Abs(o.dx) > kPickupReach || Abs(o.dy) > kPickupReach || p.Health >= p.MaxHealth) return;
  p.Health = p.Health + kMedkitHealth < p.MaxHealth ? p.Health + kMedkitHealth : p.MaxHealth;
  Retire(w, i);
  p.Score += kMedkitScore;
  RaiseCue(w, SoundCue::Medkit);
  // The message names the full 25 even when less was missing.
  ShowToast(w, kMedkitText.c_str(), 75, 0x00FF00);
}

void TakeAmmo(WorldState& w, int32_t i, const Offset& o) {
  PlayerState& p = w.Player;
  if (Abs(o.dx) > kPickupReach || Abs(o.dy) > kPickupReach) return;
  p.Ammo = p.Ammo + kAmmoRounds < p.MaxAmmo ? p.Ammo + kAmmoRounds : p.MaxAmmo;
  Retire(w, i);
  p.Score += kAmmoScore;
  RaiseCue(w, SoundCue::Ammo);
  ShowToast(w, kAmmoText.c_str(), 75, 0xFFFF00);
}

void TakeKey(WorldState& w, int32_t i, const Offset& o) {
  PlayerState& p = w.Player;
  if (Abs(o.dx) > kPickupReach || Abs(o.dy) > kPickupReach) return;
  ++p.Keys;
  Retire(w, i);
  p.Score += kKeyScore;
  RaiseCue(w, SoundCue::Key);
  ShowToast(w, kKeyText.c_str(), 90, 0x00FFFF);
}

int32_t StepToward(int64_t delta, int32_t speed) {
  if (delta > kDeadZone) return speed;
  if (delta < -kDeadZone) return -speed;
  return 0;
}

// False when the enemy killed the player, which ends the object loop for this tick.
bool StepEnemy(WorldState& w, int32_t i, const Offset& o) {
  ObjectState& s = w.Objects;
  LevelObject& object = w.Level.Objects[i];
  if (s.State[i] == kObjectDead) {
    if (++s.Timer[i] >= kBodyTicks) object.Sprite = 0;
    return true;
  }
  const int64_t sight = s.SightRange[i];
  // Sight is distance only: walls do not hide the player.
  if (o.d2 > sight * sight) return true;
  if (s.State[i] != kObjectChasing) RaiseCue(w, SoundCue::EnemyWake);
  s.State[i] = kObjectChasing;

  // Only the centre point is tested, one axis at a time, so enemies slide along walls and pass each other.
  const int32_t stepX = StepToward(o.dx, s.Speed[i]);
  const int32_t stepY = StepToward(o.dy, s.Speed[i]);
  if (stepX != 0 && !IsSolid(CellAt(w, (object.X + stepX) >> kCellShift, object.Y >> kCellShift))) object.X += stepX;
  if (stepY != 0 && !IsSolid(CellAt(w, object.X >> kCellShift, (object.Y + stepY) >> kCellShift))) object.Y += stepY;

  // The reach is judged from before this tick's step; the strike count survives leaving the reach.
  if (o.d2 > kStrikeReachSquared) return true;
  if (++s.Timer[i] < kStrikeTicks) return true;
  s.Timer[i] = 0;
  PlayerState& p = w.Player;
  p.Health = p.Health - kStrikeDamage > 0 ? p.Health - kStrikeDamage : 0;
  p.DamageFlashTimer = kStrikeFlashTicks;
  RaiseCue(w, SoundCue::EnemyStrike);
  if (p.Health != 0) {
    RaiseCue(w, SoundCue::PlayerHurt);
    return true;
  }
  p.Dead = 1;
  RaiseCue(w, SoundCue::PlayerDead);
  return false;
}

}  // namespace

void ResetObjectStates(WorldState& w) {
  for (uint8_t& unlocked : w.Level.DoorUnlocked) unlocked = 0;
  ObjectState& s = w.Objects;
  for (int32_t i = 0; i < kMaxObjects; ++i) {
    s.Kind[i] = static_cast<int32_t>(ObjectKind::None);
    s.Health[i] = kDefaultHealth;
    s.State[i] = 0;
    s.Timer[i] = 0;
    s.Speed[i] = kDefaultSpeed;
    s.SightRange[i] = kDefaultSightRange;
  }
  for (int32_t i = 0; i < w.Level.ObjectCount && i < kMaxObjects; ++i) {
    const LevelObject& object = w.Level.Objects[i];
    const uint32_t behaviour = object.Behaviour;
    if (behaviour == 0) {
      s.Kind[i] = KindForSprite(object.Sprite);
      continue;
    }
    s.Kind[i] = static_cast<int32_t>(behaviour & 0xFF);
    const auto health = static_cast<int32_t>((behaviour >> 8) & 0xFF);
    const auto speed = static_cast<int32_t>((behaviour >> 16) & 0xFF);
    const auto sight = static_cast<int32_t>(behaviour >> 24);
    if (health != 0) s.Health[i] = health;
    if (speed != 0) s.Speed[i] = speed;
    if (sight != 0) s.SightRange[i] = sight * kSightUnit;
  }
}

void UpdateObjects(WorldState& w) {
  if (IsWorldFrozen(w) != 0) return;
  const int32_t count = w.Level.ObjectCount < kMaxObjects ? w.Level.ObjectCount : kMaxObjects;
  for (int32_t i = 0; i < count; ++i) {
    // Something earlier in the list may have frozen the world.
    if (IsWorldFrozen(w) != 0) return;
    const LevelObject& object = w.Level.Objects[i];
    if (object.Sprite == 0) continue;
    Offset o;
    o.dx = static_cast<int64_t>(w.Player.X) - object.X;
    o.dy = static_cast<int64_t>(w.Player.Y) - object.Y;
    o.d2 = o.dx * o.dx + o.dy * o.dy;
    switch (static_cast<ObjectKind>(w.Objects.Kind[i])) {
      case ObjectKind::Medkit:
        TakeMedkit(w, i, o);
        break;
      case ObjectKind::Ammo:
        TakeAmmo(w, i, o);
        break;
      case ObjectKind::Key:
        TakeKey(w, i, o);
        break;
      case ObjectKind::Switch:
        OperateSwitch(w, i);
        break;
      case ObjectKind::Enemy:
        if (!StepEnemy(w, i, o)) return;
        break;
      case ObjectKind::None:
      case ObjectKind::Barrel:
      default:
        break;
    }
  }
}

}  // namespace tavik
