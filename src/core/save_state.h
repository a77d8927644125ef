// Records of saved games: the staging a save file is read into and checked in before any record changes, and the
// shell's note of the last save or load.
#pragma once

#include <cstdint>

#include "core/app_state.h"
#include "core/capacities.h"
#include "core/hud_state.h"
#include "core/lighting_state.h"
#include "core/scene_state.h"
#include "core/sim_state.h"
#include "core/world_records.h"

namespace tavik {

// A save file is far smaller than this; anything longer is no save.
inline constexpr uint32_t kSaveFileMaxBytes = 64 * 1024;

// The records a saved game holds: everything the tick reads and writes.
struct SavedRecords {
  ScreenState Screen;
  ObjectState Objects;
  WeaponState Weapons;
  LevelState Level;
  PlayerState Player;
  TransitionState Transition;
  SceneState Scene;
  LightingState Lighting;
  Toast Message;
  InputState Input;
};

// Written by app/'s saved games only.
struct SaveStaging {
  SavedRecords Records;
  uint8_t Bytes[kSaveFileMaxBytes] = {};
};

// What the last save or load said, shown for a few seconds over the picture by the shell (never part of the game's
// own records, so that a save or a load leaves the traces as they are). Written by app/.
struct SaveNote {
  int32_t Visible = 0;
  uint32_t Since = 0;
  char Text[kToastTextSize] = {};
};

}  // namespace tavik
