// Records of the simulation: screen state, object states and the weapon record.
#pragma once

#include <cstdint>

#include "core/capacities.h"

namespace tavik {

enum class GameScreen : int32_t { Playing, ScenePlaying, Transition, Dead, Paused, Unfocused };

// Written by sim/; app/'s option parsing sets DebugHud at launch.
struct ScreenState {
  int32_t Paused = 0;
  int32_t TickHalted = 0;
  uint8_t MinimapVisible = 1;
  int32_t DebugHud = 0;
};

enum class ObjectKind : int32_t { None = 0, Enemy = 1, Medkit = 2, Ammo = 3, Key = 4, Switch = 5, Barrel = 6 };

// Written by sim/.
struct ObjectState {
  int32_t Kind[kMaxObjects] = {};
  int32_t Health[kMaxObjects] = {};
  int32_t State[kMaxObjects] = {};
  int32_t Timer[kMaxObjects] = {};
  int32_t Speed[kMaxObjects] = {};
  int32_t SightRange[kMaxObjects] = {};
};

enum class Weapon : int32_t { None = -1, Knife = 0, Pistol = 1, Shotgun = 2 };

// Written by sim/; app/'s option parsing sets the weapon mode at launch.
struct WeaponState {
  int32_t WeaponsEnabled = 1;
  int32_t WeaponMode = 1;
  int32_t CrosshairOn = 1;
  Weapon CurrentWeapon = Weapon::Pistol;
  int32_t Cooldown = 0;
  int32_t MuzzleFlashTimer = 0;
};

}  // namespace tavik
