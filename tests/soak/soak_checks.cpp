// The soak's per-tick rules, written against the records only.
#include "soak_checks.h"

#include <cstring>

#include "sim/player.h"

namespace tavik::soak {

namespace {

bool IsDoor(uint8_t kind) { return kind == 5 || kind == 6; }

// Has to pass before FirstBrokenTickInvariant walks the objects: ObjectCount bounds that loop, and
// a count above kMaxObjects would read past the array.
bool CountsInRange(const WorldState& w) {
  const LevelState& level = w.Level;
  if (level.ObjectCount < 0 || level.ObjectCount > kMaxObjects || level.ExitCount < 0 || level.ExitCount > kMaxExits ||
      level.EventCount < 0 || level.EventCount > kMaxEvents || level.TextCount < 0 || level.TextCount > kMaxTexts) {
    return false;
  }
  const SceneState& scene = w.Scene;
  // The cursor means something only while a scene plays; a stopped scene leaves it where it was.
  if (scene.Active != 0 && scene.Cursor > static_cast<uint32_t>(level.EventCount)) return false;
  // -1 passes as the one value that is not a text index; with TextCount 0 it is the only value
  // accepted.
  if (scene.SubtitleText < -1 || scene.SubtitleText >= level.TextCount) return false;
  if (scene.FadeLevel < 0 || scene.FadeLevel > 16) return false;
  if (w.Transition.FadeLevel < 0 || w.Transition.FadeLevel > 16) return false;
  if (w.Message.Timer < 0 || std::memchr(w.Message.Text, 0, sizeof(w.Message.Text)) == nullptr) return false;
  // NoteTick later runs strcmp on Path, so its terminator must lie inside the array.
  return std::memchr(level.Path, 0, sizeof(level.Path)) != nullptr;
}

}  // namespace

// Has to be taken again at each level entry, or the next tick compares the new grid with the old
// level's cells.
void TakeDoorBaseline(const WorldState& w, DoorBaseline& baseline) {
  std::memcpy(baseline.Grid, w.Level.Grid, sizeof(baseline.Grid));
}

const char* FirstBrokenTickInvariant(const WorldState& w, const DoorBaseline& baseline) {
  const PlayerState& player = w.Player;
  if (CanStandAt(w, player.X, player.Y) == 0) return kStandRule;
  if (!CountsInRange(w)) return kCountRule;
  if (player.Health < 0 || player.Health > player.MaxHealth) return kHealthRule;
  if (player.Ammo < 0 || player.Ammo > player.MaxAmmo) return kAmmoRule;
  for (int32_t i = 0; i < w.Level.ObjectCount; ++i) {
    const LevelObject& o = w.Level.Objects[i];
    // The grid is 32 cells of 64 units wide, so 2047 is the last coordinate that passes.
    if (o.X < 0 || o.X >= 2048 || o.Y < 0 || o.Y >= 2048) return kObjectRule;
  }
  for (int32_t cell = 0; cell < kCellCount; ++cell) {
    const uint8_t was = baseline.Grid[cell];
    const uint8_t now = w.Level.Grid[cell];
    // A 5 that becomes 6 passes; a 5 that becomes 0 breaks the rule, and so does a 3 that becomes
    // 5.
    if (IsDoor(was) ? !IsDoor(now) : now != was) return kDoorRule;
  }
  return nullptr;
}

}  // namespace tavik::soak
