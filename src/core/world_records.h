// Records of the world data: level model, player, transition, texture bank and the level file staging.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/capacities.h"
#include "core/file_format.h"
#include "core/lighting_state.h"
#include "core/scene_state.h"

namespace tavik {

enum class CellKind : uint8_t {
  Empty = 0,
  Wall = 1,  // kinds 1..4, 7, 9 and 11..15 are walls too
  DoorClosed = 5,
  DoorOpen = 6,
  Glass = 8,
  Portal = 10,
};

// One placed object; the same 24 bytes in memory and in a level file.
struct LevelObject {
  int32_t X;
  int32_t Y;
  uint32_t Sprite;
  int32_t Scale;
  uint32_t SortKey;
  uint32_t Behaviour;
};
static_assert(sizeof(LevelObject) == 24);
static_assert(offsetof(LevelObject, X) == 0 && offsetof(LevelObject, Y) == 4 && offsetof(LevelObject, Sprite) == 8);
static_assert(offsetof(LevelObject, Scale) == 12 && offsetof(LevelObject, SortKey) == 16 &&
              offsetof(LevelObject, Behaviour) == 20);

// One exit to another level; the same 42 bytes in memory and in a level file.
struct LevelExit {
  uint8_t CellX;
  uint8_t CellY;
  char Destination[32];
  uint16_t SpawnX;
  uint16_t SpawnY;
  uint16_t SpawnAngle;
  uint8_t Fade;
  uint8_t Reserved;  // bit 0 (kExitNewGame): the player arrives as after a restart; the other bits mean nothing
};
static_assert(sizeof(LevelExit) == 42);
static_assert(offsetof(LevelExit, CellX) == 0 && offsetof(LevelExit, CellY) == 1 &&
              offsetof(LevelExit, Destination) == 2);
static_assert(offsetof(LevelExit, SpawnX) == 34 && offsetof(LevelExit, SpawnY) == 36 &&
              offsetof(LevelExit, SpawnAngle) == 38 && offsetof(LevelExit, Fade) == 40 &&
              offsetof(LevelExit, Reserved) == 41);

inline constexpr uint32_t kLevelFlagSceneOnStart = 1;

// Written by world/ when a level is installed. Two folders change it after, each for a reason of its own: sim/
// opens doors and moves, takes and retires objects in play (the level as played is the level), and preview/ lays
// the editor's grid and objects over it (the editor's view shows the level being edited). Each object's SortKey
// stays what the level file says; render/ and hud/ only read the level, through their views.
struct LevelState {
  uint8_t Grid[kCellCount] = {};
  uint8_t DoorUnlocked[kCellCount] = {};
  LevelObject Objects[kMaxObjects] = {};
  int32_t ObjectCount = 0;
  LevelExit Exits[kMaxExits] = {};
  int32_t ExitCount = 0;
  SceneEvent Events[kMaxEvents] = {};
  int32_t EventCount = 0;
  SceneText Texts[kMaxTexts] = {};
  int32_t TextCount = 0;
  uint32_t Flags = 0;
  uint32_t CeilingColour = 0x383838;
  uint32_t FloorColour = 0x222222;
  char Path[kPathCapacity] = {};
  int32_t StartX = 2;
  int32_t StartY = 2;
  int32_t StartAngle = 0;
};

// Written by sim/; world/ places the player at a level's start, as part of installing the level all or nothing.
struct PlayerState {
  int32_t X = 160;
  int32_t Y = 160;
  int32_t Angle = 0;
  int32_t RemainderX = 0;
  int32_t RemainderY = 0;
  int32_t WalkSpeed = 3;
  int32_t RunSpeed = 6;
  int32_t TurnSpeed = 4;
  int32_t Radius = 16;
  int32_t Health = 100;
  int32_t MaxHealth = 100;
  int32_t Ammo = 50;
  int32_t MaxAmmo = 99;
  int32_t Score = 0;
  int32_t Keys = 0;
  int32_t Dead = 0;
  int32_t DamageFlashTimer = 0;
};

enum class TransitionPhase : int32_t { None = 0, FadeOut = 1, FadeIn = 2 };

// The fade level at which a level exit's picture is wholly black (sixteenths of darkness).
inline constexpr int32_t kFadeBlack = 16;

// Written by sim/; world/ marks the start cell visited and ends the failed-load line when a level is installed.
struct TransitionState {
  TransitionPhase Phase = TransitionPhase::None;
  int32_t FadeLevel = 0;
  char PendingDestination[32] = {};
  int32_t PendingSpawnX = 0;
  int32_t PendingSpawnY = 0;
  int32_t PendingSpawnAngle = 0;
  int32_t PendingNewGame = 0;  // 1: the pending exit starts a new game (kExitNewGame)
  int32_t CannotLoadTimer = 0;
  int32_t LastTriggerCell = -1;
};

struct Texture {
  uint32_t Texels[kTexelsPerTexture];
};

// Where the texels of one texture row that are not the key colour begin and end (End exclusive; First == End when
// the whole row is see-through). The default spans the whole row, which is always safe to draw.
struct TextureRowSpan {
  uint8_t First = 0;
  uint8_t End = kTextureSize;
};

// Written by world/ (built-in textures, the texture pack); preview/ takes the editor's.
struct TextureBank {
  Texture Slots[kTextureSlots] = {};
  Texture Portal = {};
  // Derived from Slots by IndexOpaqueRows, which whoever changes a slot's texels calls: the sprite pass reads no
  // texel outside these spans.
  TextureRowSpan OpaqueRows[kTextureSlots][kTextureSize] = {};
};

// The texture pack file is read here whole, header and all, before any slot changes. Written by world/.
struct TexturePackStaging {
  uint8_t Bytes[kTexturePackHeaderSize + kTextureSlots * kTexelsPerTexture * 4] = {};
};

struct LevelFileHeader {
  char Magic[4];
  uint16_t Version;
  uint16_t Width;
  uint16_t Height;
  uint16_t StartX;
  uint16_t StartY;
  uint16_t StartAngle;
  uint16_t ObjectCount;
  uint32_t CeilingColour;
  uint32_t FloorColour;
  uint16_t ExitCount;
  uint16_t EventCount;
  uint16_t TextCount;
  uint16_t Flags;
  uint16_t LightCount;
  uint16_t Reserved;
};

struct LightBlock {
  uint32_t Values[8];  // the six LightingSettings in order, then Format and Reserved
};

// Written by world/'s loader (and preview/'s light checks), read back only by the install.
struct LevelStaging {
  char Path[kPathCapacity] = {};
  LevelFileHeader Header = {};
  uint8_t Grid[kCellCount] = {};
  LevelObject Objects[kMaxObjects] = {};
  LevelExit Exits[kMaxExits] = {};
  SceneEvent Events[kMaxEvents] = {};
  SceneText Texts[kMaxTexts] = {};
  LightBlock Lighting = {};
  LightSource Lights[kMaxLevelLights] = {};
  uint32_t Lightmap[kCellCount] = {};
  // What the checks settled: the counts the file's version has (0 for sections it lacks), its flags and the start.
  int32_t ObjectCount = 0;
  int32_t ExitCount = 0;
  int32_t EventCount = 0;
  int32_t TextCount = 0;
  int32_t LightCount = 0;
  uint32_t Flags = 0;
  int32_t StartX = 0;
  int32_t StartY = 0;
  int32_t StartAngle = 0;
  // A level file read whole by ReadLevelFile, then decoded field by field like any other bytes.
  uint8_t Raw[kMaxLevelFileSize] = {};
};

}  // namespace tavik
