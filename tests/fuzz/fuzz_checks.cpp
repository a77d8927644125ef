// The promises of the loaders, written apart from the loaders so that a fault in one is not copied into the other.
#include "fuzz_checks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tavik::fuzz {

namespace {

// Floor, an open door and a portal; a closed door (5) is not open.
bool OpenKind(uint8_t kind) { return kind == 0 || kind == 6 || kind == 10; }

// 5..(size - 1) printable characters without the nine reserved ones, a NUL, and the ending in either case.
bool NameEndsWith(const char* field, size_t size, const char* ending) {
  // Becomes the number of characters before the NUL, or size when the field has none.
  size_t length = 0;
  while (length < size && field[length] != 0) {
    // Unsigned, so that bytes from 0x80 up compare as large values and are refused, even where
    // char is signed.
    auto c = static_cast<uint8_t>(field[length]);
    if (c < 0x20 || c >= 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr) return false;
    ++length;
  }
  // A length equal to size means no NUL was found. At least 5 leaves one character before the four
  // of the ending: "a.dat" passes, ".dat" alone does not. It also keeps length - 4 below from
  // wrapping.
  if (length == size || length < 5) return false;
  for (size_t i = 0; i < 4; ++i) {
    char c = field[length - 4 + i];
    // Folds the field's letters but not those of ending, which must therefore be given in lower
    // case and be four characters long. "BACK.DAT" matches ".dat".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    if (c != ending[i]) return false;
  }
  return true;
}

// True at the first NUL, whatever follows it. A line feed is the one control character below 0x20
// let through; bytes from 0x80 up pass, so UTF-8 text does too.
bool TextIsWhole(const SceneText& text) {
  for (size_t i = 0; i < sizeof(text.Bytes); ++i) {
    auto c = static_cast<uint8_t>(text.Bytes[i]);
    if (c == 0) return true;
    if (c != 0x0A && c < 0x20) return false;
  }
  return false;
}

// Expects the counts to have been checked, since it indexes by them and casts them to unsigned. A
// script without events passes, as the loop never runs.
const char* FirstBrokenEvent(const LevelState& level) {
  uint32_t previous = 0;
  for (int32_t i = 0; i < level.EventCount; ++i) {
    const SceneEvent& e = level.Events[i];
    const bool last = i == level.EventCount - 1;
    // Equal times are allowed, so several events can start on one tick.
    if (e.Time < previous) return "scene event times never go back";
    previous = e.Time;
    if (e.Type > 8) return "scene event types are 0..8";
    if (e.Flags > (e.Type == 6 ? 1 : 0)) return "scene event flags are 0 (1 only for a sound)";
    // Stays 0 for events that take no time; the others set it once their own limit of 3600 is
    // checked, and the sum after the switch uses it.
    uint32_t duration = 0;
    switch (static_cast<SceneEventType>(e.Type)) {
      case SceneEventType::End:
        // With the check at the foot of the loop, this leaves exactly one end event in a script
        // that has events, in last place.
        if (!last) return "the end event is the last one";
        break;
      case SceneEventType::Wait:
        if (e.Arg0 > 3600) return "a wait lasts at most 3600 ticks";
        duration = e.Arg0;
        break;
      case SceneEventType::MoveCamera:
        // Must come before the grid lookup. Below 2048 the shift by 6 gives a cell of 0..31, so
        // the index stays in the grid: 352 >> 6 is 5.
        if (e.Arg0 >= 2048 || e.Arg1 >= 2048) return "a camera move stays inside the world";
        if (!OpenKind(level.Grid[(e.Arg1 >> 6) * kGridSize + (e.Arg0 >> 6)])) return "a camera move ends on floor";
        if (e.Arg2 > 3600) return "a camera move lasts at most 3600 ticks";
        duration = e.Arg2;
        break;
      case SceneEventType::TurnCamera:
        if (e.Arg0 > 511 || e.Arg1 > 3600) return "a camera turn has an angle and at most 3600 ticks";
        duration = e.Arg1;
        break;
      case SceneEventType::ShowSubtitle:
        if (e.Arg0 >= static_cast<uint32_t>(level.TextCount) || e.Arg1 > 3600) return "a subtitle names a text";
        duration = e.Arg1;
        break;
      case SceneEventType::HideSubtitle:
        break;
      case SceneEventType::PlaySound:
        // 0xFFFFFFFF is the request to stop the sound and names no text. For other values the
        // range test runs first, so that Texts is not read past its count.
        if (e.Arg0 != 0xFFFFFFFF && (e.Arg0 >= static_cast<uint32_t>(level.TextCount) ||
                                     !NameEndsWith(level.Texts[e.Arg0].Bytes, 64, ".wav"))) {
          return "a sound names a .wav text or stops the sound";
        }
        break;
      case SceneEventType::Fade:
        if (e.Arg0 > 16 || e.Arg1 > 3600) return "a fade goes to 0..16 in at most 3600 ticks";
        duration = e.Arg1;
        break;
      case SceneEventType::ExitLevel:
        if (e.Arg0 >= static_cast<uint32_t>(level.ExitCount)) return "a scene exit names an exit";
        break;
    }
    // The end counts, not just the start: a fade at tick 65000 lasting 600 would end at 65600 and
    // is refused.
    if (e.Time + duration > 65535) return "a scene event ends by tick 65535";
    if (last && e.Type != 0) return "a scene script ends with the end event";
  }
  return nullptr;
}

const char* FirstBrokenObject(const LevelState& level) {
  for (int32_t i = 0; i < level.ObjectCount; ++i) {
    const LevelObject& o = level.Objects[i];
    if (o.X < 0 || o.X >= 2048 || o.Y < 0 || o.Y >= 2048) return "objects stand inside the world";
    if (o.Sprite >= 16) return "object sprites are slots 0..15";
    // The scale is fixed point with 16 fraction bits: 0x10000 is 1.0, 0x18000 is 1.5 and 0x100000
    // is 16.0.
    if (o.Scale < 0 || o.Scale > 0x100000) return "object scales are 0..16.0";
    // The mask leaves out bit 8, so 0xA805 and 0xA905 both count as door links. Objects with
    // another word have nothing more to check.
    if ((o.Behaviour & 0xFEFF) != 0xA805) continue;
    // The upper half of the word holds the cell, x in bits 16..23 and y in bits 24..31: 0x0A08A805
    // names (8, 10). Both can reach 255, so they are checked before the grid is read.
    const uint32_t x = (o.Behaviour >> 16) & 0xFF;
    const uint32_t y = o.Behaviour >> 24;
    if (x >= 32 || y >= 32) return "a door link names a cell of the grid";
    const uint8_t kind = level.Grid[y * kGridSize + x];
    if (kind != 5 && kind != 6) return "a door link names a door";
    for (int32_t k = 0; k < i; ++k) {
      const uint32_t other = level.Objects[k].Behaviour;
      // Compares the whole upper half, x and y at once, and ignores bit 8: two links to one door
      // clash even when they differ in that bit. Looking back at earlier objects alone still meets
      // each pair once.
      if ((other & 0xFEFF) == 0xA805 && (other >> 16) == (o.Behaviour >> 16)) return "a door has one link";
    }
  }
  return nullptr;
}

const char* FirstBrokenExit(const LevelState& level) {
  for (int32_t i = 0; i < level.ExitCount; ++i) {
    const LevelExit& e = level.Exits[i];
    if (e.CellX >= 32 || e.CellY >= 32) return "exits stand on the grid";
    if (e.SpawnX >= 32 || e.SpawnY >= 32 || e.SpawnAngle > 511) return "exits arrive on the grid";
    if (e.Fade > 1) return "exit fades are 0 or 1";
    if (!NameEndsWith(e.Destination, sizeof(e.Destination), ".dat")) return "exit destinations are .dat names";
    // Safe to index here because the cell was bounded at the top of the loop.
    if (!OpenKind(level.Grid[e.CellY * kGridSize + e.CellX])) return "exits stand on floor, open doors or portals";
    for (int32_t k = 0; k < i; ++k) {
      if (level.Exits[k].CellX == e.CellX && level.Exits[k].CellY == e.CellY) return "one exit per cell";
    }
  }
  // The reverse direction: an exit may stand on plain floor, but a portal needs an exit on its own
  // cell. Cells are compared by number, y * 32 + x, so (25, 20) is 665.
  for (int32_t cell = 0; cell < kCellCount; ++cell) {
    if (level.Grid[cell] != 10) continue;
    bool found = false;
    for (int32_t i = 0; i < level.ExitCount && !found; ++i) {
      found = level.Exits[i].CellY * kGridSize + level.Exits[i].CellX == cell;
    }
    if (!found) return "every portal carries an exit";
  }
  return nullptr;
}

const char* FirstBrokenLighting(const LightingState& lighting) {
  const LightingSettings& s = lighting.Settings;
  if (s.Mode < 0 || s.Mode > 2 || s.Ambient < 0 || s.Ambient > 255 || s.FlashlightOn < 0 || s.FlashlightOn > 1) {
    return "lighting mode, ambient and flashlight switch in range";
  }
  if (s.FlashlightRange < 32 || s.FlashlightRange > 2048 || s.FlashlightIntensity < 0 || s.FlashlightIntensity > 255 ||
      s.FlashlightHalfAngle < 1 || s.FlashlightHalfAngle > 96) {
    return "flashlight range, intensity and cone in range";
  }
  // Level lights are in slots 1 to kMaxLevelLights; slot 0 is passed over.
  for (int32_t slot = 1; slot <= kMaxLevelLights; ++slot) {
    const LightSource& l = lighting.Slots[slot];
    static const LightSource kEmpty = {};
    // An all-zero slot is unused. Without this skip its radius of 0 would be reported as a fault.
    if (std::memcmp(&l, &kEmpty, sizeof(l)) == 0) continue;
    // The cast turns a negative position into a huge number, so one comparison covers both ends:
    // -1 becomes 4294967295.
    if (static_cast<uint32_t>(l.X) >= 2048 || static_cast<uint32_t>(l.Y) >= 2048) return "lights stand in the world";
    if (l.Radius < 1 || l.Radius > 2048 || static_cast<uint32_t>(l.BaseIntensity) > 255 ||
        static_cast<uint32_t>(l.Intensity) > 255) {
      return "light radius and intensities in range";
    }
    if ((l.Type != 0 && l.Type != 1 && l.Type != 4) || l.Flags > 7 || l.Colour > 0xFFFFFF) {
      return "light type, flags and colour in range";
    }
  }
  for (uint32_t colour : lighting.Lightmap) {
    if (colour > 0xFFFFFF) return "lightmap colours have a zero top byte";
  }
  return nullptr;
}

}  // namespace

void Fail(const char* target, const char* promise) {
  std::fprintf(stderr, "fuzz %s: broken promise: %s\n", target, promise);
  // abort need not flush open streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

// Take it before the call under test. Copying bytes rather than assigning carries padding over
// too, which the memcmp in FirstChangedRecord depends on.
void TakeSnapshot(const WorldState& w, LevelSnapshot& snapshot) {
  std::memcpy(&snapshot.Level, &w.Level, sizeof(LevelState));
  std::memcpy(&snapshot.Player, &w.Player, sizeof(PlayerState));
  std::memcpy(&snapshot.Lighting, &w.Lighting, sizeof(LightingState));
  std::memcpy(&snapshot.Scene, &w.Scene, sizeof(SceneState));
  std::memcpy(&snapshot.Transition, &w.Transition, sizeof(TransitionState));
}

// Compares in the order the snapshot was filled and stops at the first difference, so later
// records may have changed as well.
const char* FirstChangedRecord(const WorldState& w, const LevelSnapshot& snapshot) {
  if (std::memcmp(&snapshot.Level, &w.Level, sizeof(LevelState)) != 0) return "LevelState";
  if (std::memcmp(&snapshot.Player, &w.Player, sizeof(PlayerState)) != 0) return "PlayerState";
  if (std::memcmp(&snapshot.Lighting, &w.Lighting, sizeof(LightingState)) != 0) return "LightingState";
  if (std::memcmp(&snapshot.Scene, &w.Scene, sizeof(SceneState)) != 0) return "SceneState";
  if (std::memcmp(&snapshot.Transition, &w.Transition, sizeof(TransitionState)) != 0) return "TransitionState";
  return nullptr;
}

// The order matters. Counts come first because the helpers loop by them, and ranges come before
// the grid lookups that use them. As the first broken rule is returned, the order also decides
// which promise is named when one fault breaks several.
const char* FirstBrokenLevelInvariant(const WorldState& w) {
  const LevelState& level = w.Level;
  if (level.ObjectCount < 0 || level.ObjectCount > kMaxObjects || level.ExitCount < 0 || level.ExitCount > kMaxExits ||
      level.EventCount < 0 || level.EventCount > kMaxEvents || level.TextCount < 0 || level.TextCount > kMaxTexts) {
    return "every count lies within its array";
  }
  if ((level.Flags & ~kLevelFlagSceneOnStart) != 0) return "only the scene-on-start flag is ever set";
  for (uint8_t kind : level.Grid) {
    if (kind > 15) return "cells are kinds 0..15";
  }
  if (const char* broken = FirstBrokenObject(level)) return broken;
  if (const char* broken = FirstBrokenExit(level)) return broken;
  for (int32_t i = 0; i < level.TextCount; ++i) {
    if (!TextIsWhole(level.Texts[i])) return "scene texts are printable and end in a NUL";
  }
  if (const char* broken = FirstBrokenEvent(level)) return broken;
  if (level.StartX < 0 || level.StartX >= 32 || level.StartY < 0 || level.StartY >= 32 || level.StartAngle < 0 ||
      level.StartAngle > 511) {
    return "the start lies on the grid";
  }
  if (!OpenKind(level.Grid[level.StartY * kGridSize + level.StartX])) return "the start cell is open";
  const PlayerState& player = w.Player;
  // A cell is 64 units wide and its centre is 32 in: start cell 2 gives 2 * 64 + 32 = 160.
  if (player.X != level.StartX * 64 + 32 || player.Y != level.StartY * 64 + 32 || player.Angle != level.StartAngle) {
    return "the player stands at the centre of the start cell, facing the start angle";
  }
  if (player.RemainderX != 0 || player.RemainderY != 0) return "a load clears the move remainders";
  if (level.CeilingColour > 0xFFFFFF || level.FloorColour > 0xFFFFFF) return "plane colours have a zero top byte";
  const void* end = std::memchr(level.Path, 0, sizeof(level.Path));
  // end - Path is the length without the NUL. The three tests refuse a path with no NUL, an empty
  // one and one too long.
  if (end == nullptr || level.Path[0] == 0 || static_cast<const char*>(end) - level.Path > kMaxPathLength) {
    return "the path is 1..258 characters";
  }
  if (w.Scene.Requested != static_cast<int32_t>(level.Flags & 1)) return "the scene request follows the flag";
  // The cell's number, not a flag: start (2, 2) gives 2 * 32 + 2 = 66.
  if (w.Transition.LastTriggerCell != level.StartY * kGridSize + level.StartX) {
    return "the start cell counts as visited";
  }
  if (w.Transition.CannotLoadTimer != 0) return "a load clears the failed-load line";
  return FirstBrokenLighting(w.Lighting);
}

// before must be taken ahead of the load. Position, angle and move remainders are left out because
// a load sets them; FirstBrokenLevelInvariant checks those.
const char* FirstBrokenLoadKeep(const WorldState& w, const LevelSnapshot& before) {
  const PlayerState& now = w.Player;
  const PlayerState& was = before.Player;
  if (now.Health != was.Health || now.Ammo != was.Ammo || now.Score != was.Score || now.Keys != was.Keys ||
      now.Dead != was.Dead || now.DamageFlashTimer != was.DamageFlashTimer || now.WalkSpeed != was.WalkSpeed ||
      now.RunSpeed != was.RunSpeed || now.TurnSpeed != was.TurnSpeed || now.Radius != was.Radius ||
      now.MaxHealth != was.MaxHealth || now.MaxAmmo != was.MaxAmmo) {
    return "a load keeps health, ammunition, score, keys and the player's constants";
  }
  // LastTriggerCell and CannotLoadTimer are not compared here, since a load resets both.
  const TransitionState& t = w.Transition;
  if (t.Phase != before.Transition.Phase || t.FadeLevel != before.Transition.FadeLevel ||
      std::memcmp(t.PendingDestination, before.Transition.PendingDestination, sizeof(t.PendingDestination)) != 0) {
    return "a load keeps the transition under way";
  }
  if (std::memcmp(w.Level.DoorUnlocked, before.Level.DoorUnlocked, sizeof(w.Level.DoorUnlocked)) != 0) {
    return "a load leaves the unlocked doors to the object reset";
  }
  return nullptr;
}

}  // namespace tavik::fuzz
