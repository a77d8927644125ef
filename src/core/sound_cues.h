// The sound cues of one tick: what happened that a player hears. Written by sim/ during GameTick, which hands them
// to the shell in its ShellRequests; nothing in the rules reads them.
#pragma once

#include <cstdint>

namespace tavik {

enum class SoundCue : int32_t {
  Knife,
  Pistol,
  Shotgun,
  DoorOpen,
  DoorClose,
  DoorLocked,
  Switch,
  Medkit,
  Ammo,
  Key,
  EnemyWake,
  EnemyStrike,
  EnemyDie,
  Barrel,
  PlayerHurt,
  PlayerDead,
  Count
};

inline constexpr int32_t kSoundCueCount = static_cast<int32_t>(SoundCue::Count);

// One bit per cue raised this tick: a cue raised twice in a tick (two enemies dying) is heard once.
struct SoundCues {
  uint32_t Raised = 0;
};

constexpr uint32_t SoundCueBit(SoundCue cue) { return uint32_t{1} << static_cast<int32_t>(cue); }

}  // namespace tavik
