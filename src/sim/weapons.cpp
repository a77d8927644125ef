// Weapons and combat: timers, firing, the hit search, barrel explosions and the wall ray ahead.
#include "sim/weapons.h"

#include "core/cp1251.h"
#include "core/trig.h"
#include "sim/game_tick.h"
#include "sim/lights.h"
#include "sim/objects.h"
#include "sim/toast.h"
#include "world/level.h"

namespace tavik {

namespace {

constexpr int32_t kNoAmmoCooldown = 12;
constexpr int32_t kMinimumForward = 16;  // nothing this close or behind is hit, but an enemy in contact
constexpr int64_t kContactReach = 16;    // a chasing enemy steps no nearer than this on either axis
constexpr int64_t kNoTarget = 999999;
constexpr int32_t kWallRaySteps = 66;
constexpr uint32_t kNeverNearer = 0x3FFFFFFF;

constexpr int32_t kKillScore = 100;
constexpr int32_t kKillAmmo = 10;
constexpr int32_t kBarrelScore = 200;
constexpr int32_t kBlastKillScore = 150;
constexpr int32_t kBlastFlashTicks = 8;
constexpr int32_t kEnemyBlastReach = 128;
constexpr int32_t kEnemyBlastDamage = 60;
constexpr int32_t kPlayerBlastReach = 96;
constexpr int32_t kPlayerBlastDamage = 25;

constexpr Cp1251Text kBarrelText("ВЗРЫВ БОЧКИ!");

struct Shot {
  int32_t Damage;
  int64_t Range;
  int64_t HalfWidth;
};

bool IsSolidCell(const WorldState& w, int32_t x, int32_t y) { return IsSolid(CellAt(w, x, y)); }

int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

int32_t LessDamage(int32_t health, int32_t damage) { return health - damage > 0 ? health - damage : 0; }

// Each weapon's rounds per shot, hit, cooldown and muzzle-flash ticks, by Weapon value; a weapon that fires rounds
// also lights its muzzle.
struct WeaponSpec {
  int32_t Rounds;
  Shot Hit;
  int32_t Cooldown;
  int32_t FlashTicks;
};
constexpr WeaponSpec kWeaponSpecs[] = {
    {0, {30, 64, 24}, 8, 3},          // knife
    {1, {35, kNoTarget, 16}, 12, 5},  // pistol
    {2, {70, kNoTarget, 32}, 22, 7},  // shotgun
};

// Spends the ammunition, sets the timers and lights the muzzle; false when too little ammunition was left.
bool PrepareShot(WorldState& w, Shot& shot) {
  WeaponState& weapons = w.Weapons;
  PlayerState& p = w.Player;
  const int32_t weapon = static_cast<int32_t>(weapons.CurrentWeapon);
  if (weapon < 0 || weapon > static_cast<int32_t>(Weapon::Shotgun)) return false;
  const WeaponSpec& spec = kWeaponSpecs[weapon];
  if (spec.Rounds > 0 && p.Ammo < spec.Rounds) {
    weapons.Cooldown = kNoAmmoCooldown;
    return false;
  }
  p.Ammo -= spec.Rounds;
  shot = spec.Hit;
  weapons.Cooldown = spec.Cooldown;
  weapons.MuzzleFlashTimer = spec.FlashTicks;
  if (spec.Rounds > 0) SpawnMuzzleLight(w, p.X, p.Y);
  RaiseCue(w, static_cast<SoundCue>(static_cast<int32_t>(SoundCue::Knife) + weapon));
  return true;
}

// The object the shot hits: the nearest in front, within reach across the view and nearer than the wall; -1 none.
int32_t FindTarget(const WorldState& w, const Shot& shot) {
  const PlayerState& p = w.Player;
  const int32_t back = (512 - p.Angle) & kAngleMask;
  const int64_t c = kCosTable[back];
  const int64_t s = kSinTable[back];
  const int64_t wall = DistanceToWallAhead(w);
  int32_t best = -1;
  int64_t bestForward = kNoTarget;
  for (int32_t i = 0; i < w.Level.ObjectCount && i < kMaxObjects; ++i) {
    const int32_t kind = w.Objects.Kind[i];
    if (kind != static_cast<int32_t>(ObjectKind::Enemy) && kind != static_cast<int32_t>(ObjectKind::Barrel)) continue;
    const LevelObject& object = w.Level.Objects[i];
    if (w.Objects.State[i] == kObjectDead || object.Sprite == 0) continue;
    const int64_t rx = static_cast<int64_t>(object.X) - p.X;
    const int64_t ry = static_cast<int64_t>(object.Y) - p.Y;
    const int64_t forward = ((rx * c) >> 16) - ((ry * s) >> 16);
    // An enemy that has caught up stands within 16 units on both axes, often 16 or less ahead: it is hit while it
    // is anywhere in front, or it could strike with nothing able to touch it.
    const bool inContact = kind == static_cast<int32_t>(ObjectKind::Enemy) && Abs(rx) <= kContactReach &&
                           Abs(ry) <= kContactReach && forward > 0;
    if ((forward <= kMinimumForward && !inContact) || forward > shot.Range || forward * 256 >= wall) continue;
    const int64_t side = ((rx * s) >> 16) + ((ry * c) >> 16);
    const int64_t scale = object.Scale != 0 ? object.Scale : 65536;
    if (Abs(side) > (scale * shot.HalfWidth) >> 16) continue;
    // Strictly nearer only: of two at the same distance the earlier in the list is hit.
    if (forward < bestForward) {
      best = i;
      bestForward = forward;
    }
  }
  return best;
}

void HitEnemy(WorldState& w, int32_t i, int32_t damage) {
  ObjectState& s = w.Objects;
  s.Health[i] = LessDamage(s.Health[i], damage);
  // A hit that does not kill does not wake an idle enemy either.
  if (s.Health[i] > 0) return;
  s.State[i] = kObjectDead;
  s.Timer[i] = 0;
  RaiseCue(w, SoundCue::EnemyDie);
  PlayerState& p = w.Player;
  p.Score += kKillScore;
  p.Ammo = p.Ammo + kKillAmmo < p.MaxAmmo ? p.Ammo + kKillAmmo : p.MaxAmmo;
}

void ExplodeBarrel(WorldState& w, int32_t barrel) {
  LevelObject& object = w.Level.Objects[barrel];
  const int32_t bx = object.X;
  const int32_t by = object.Y;
  w.Objects.State[barrel] = kObjectDead;
  object.Sprite = 0;
  PlayerState& p = w.Player;
  // The border flashes at every explosion, however far away.
  p.DamageFlashTimer = kBlastFlashTicks;
  p.Score += kBarrelScore;
  ShowToast(w, kBarrelText.c_str(), 60, 0xFFA020);
  SpawnExplosionLight(w, bx, by);
  RaiseCue(w, SoundCue::Barrel);

  // Square reaches through walls; other barrels are left alone, so nothing chains.
  ObjectState& s = w.Objects;
  for (int32_t j = 0; j < w.Level.ObjectCount && j < kMaxObjects; ++j) {
    if (j == barrel || s.Kind[j] != static_cast<int32_t>(ObjectKind::Enemy) || s.State[j] == kObjectDead) continue;
    const LevelObject& enemy = w.Level.Objects[j];
    if (Abs(static_cast<int64_t>(enemy.X) - bx) > kEnemyBlastReach ||
        Abs(static_cast<int64_t>(enemy.Y) - by) > kEnemyBlastReach) {
      continue;
    }
    s.Health[j] = LessDamage(s.Health[j], kEnemyBlastDamage);
    if (s.Health[j] != 0) continue;
    // The strike count stays, so this body goes sooner than one killed by a weapon.
    s.State[j] = kObjectDead;
    p.Score += kBlastKillScore;
    RaiseCue(w, SoundCue::EnemyDie);
  }
  if (Abs(static_cast<int64_t>(p.X) - bx) <= kPlayerBlastReach &&
      Abs(static_cast<int64_t>(p.Y) - by) <= kPlayerBlastReach) {
    p.Health = LessDamage(p.Health, kPlayerBlastDamage);
    if (p.Health == 0) p.Dead = 1;
    RaiseCue(w, p.Dead != 0 ? SoundCue::PlayerDead : SoundCue::PlayerHurt);
  }
}

void CountDown(int32_t& timer) {
  if (timer != 0) --timer;
}

}  // namespace

int32_t DistanceToWallAhead(const WorldState& w) {
  const PlayerState& p = w.Player;
  int32_t cx = p.X >> kCellShift;
  int32_t cy = p.Y >> kCellShift;
  if (IsSolidCell(w, cx, cy)) return 0;
  const int32_t a = p.Angle & kAngleMask;
  const int32_t dirX = kCosTable[a];
  const int32_t dirY = kSinTable[a];

  // Per axis: the ray length for one cell of travel and to the first boundary, in 1/256 map units.
  uint32_t deltaX = kNeverNearer;
  uint32_t sideX = kNeverNearer;
  int32_t stepX = 1;
  if (dirX != 0) {
    deltaX = 0x40000000u / static_cast<uint32_t>(dirX < 0 ? -dirX : dirX);
    const uint32_t fx = dirX > 0 ? static_cast<uint32_t>(64 - (p.X & 63)) : static_cast<uint32_t>(p.X & 63);
    stepX = dirX > 0 ? 1 : -1;
    sideX = (fx * deltaX) >> 6;
  }
  uint32_t deltaY = kNeverNearer;
  uint32_t sideY = kNeverNearer;
  int32_t stepY = 1;
  if (dirY != 0) {
    deltaY = 0x40000000u / static_cast<uint32_t>(dirY < 0 ? -dirY : dirY);
    const uint32_t fy = dirY > 0 ? static_cast<uint32_t>(64 - (p.Y & 63)) : static_cast<uint32_t>(p.Y & 63);
    stepY = dirY > 0 ? 1 : -1;
    sideY = (fy * deltaY) >> 6;
  }

  uint32_t last = 0;
  for (int32_t step = 0; step < kWallRaySteps; ++step) {
    if (sideX < sideY) {
      last = sideX;
      sideX += deltaX;
      cx += stepX;
    } else {
      // On a tie the x neighbour is looked at first, then the walk goes on along y.
      if (sideX == sideY && IsSolidCell(w, cx + stepX, cy)) return static_cast<int32_t>(sideX);
      last = sideY;
      sideY += deltaY;
      cy += stepY;
    }
    if (IsSolidCell(w, cx, cy)) return static_cast<int32_t>(last);
  }
  return static_cast<int32_t>(last);
}

void UpdateWeapons(WorldState& w) {
  if (IsWorldFrozen(w) != 0) return;
  WeaponState& weapons = w.Weapons;
  CountDown(weapons.Cooldown);
  CountDown(weapons.MuzzleFlashTimer);
  CountDown(w.Player.DamageFlashTimer);
  if (weapons.WeaponsEnabled == 0 || weapons.WeaponMode == 0 || weapons.CurrentWeapon == Weapon::None ||
      w.Input.FirePressed == 0 || weapons.Cooldown != 0) {
    return;
  }
  Shot shot{};
  if (!PrepareShot(w, shot)) return;
  const int32_t target = FindTarget(w, shot);
  if (target < 0) return;
  if (w.Objects.Kind[target] == static_cast<int32_t>(ObjectKind::Enemy)) {
    HitEnemy(w, target, shot.Damage);
  } else {
    ExplodeBarrel(w, target);
  }
}

}  // namespace tavik
