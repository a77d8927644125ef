// WorldState: the one aggregate of every process-wide record of the engine, with each record's initial values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace tavik {

// ---------------------------------------------------------------------------------------------------------------
// Capacities and fixed sizes.

inline constexpr int32_t kGridSize = 32;
inline constexpr int32_t kCellCount = kGridSize * kGridSize;
inline constexpr int32_t kCellShift = 6;  // a cell is 64 map units wide
inline constexpr int32_t kMaxObjects = 32;
inline constexpr int32_t kMaxExits = 16;
inline constexpr int32_t kMaxEvents = 128;
inline constexpr int32_t kMaxTexts = 32;
inline constexpr int32_t kMaxLevelLights = 13;
inline constexpr int32_t kLightSlotCount = 15;  // slots 1..15; 14 and 15 belong to the muzzle flash and explosions
inline constexpr int32_t kMuzzleLightSlot = 14;
inline constexpr int32_t kExplosionLightSlot = 15;
inline constexpr int32_t kTextureSlots = 16;
inline constexpr int32_t kTextureSize = 128;
inline constexpr int32_t kTexelsPerTexture = kTextureSize * kTextureSize;
inline constexpr int32_t kScreenWidth = 320;
inline constexpr int32_t kScreenHeight = 240;
inline constexpr int32_t kPixelCount = kScreenWidth * kScreenHeight;
inline constexpr int32_t kWindowScale = 4;
inline constexpr int32_t kAngleCount = 512;
inline constexpr int32_t kAngleMask = 511;
inline constexpr int32_t kPathCapacity = 260;  // at most 258 characters and a NUL
inline constexpr int32_t kMaxPathLength = 258;
inline constexpr int32_t kSceneTextSize = 96;
inline constexpr int32_t kToastTextSize = 64;

// ---------------------------------------------------------------------------------------------------------------
// Application shell.

struct ShellState {
  PlatformHandle Window = 0;
  PlatformHandle DeviceContext = 0;
  PlatformHandle Instance = 0;
  int32_t Running = 1;
};

struct ClockState {
  uint64_t Frequency = 0;
  uint64_t LastCounter = 0;
  uint64_t Accumulator = 0;  // in counts / 60: one tick costs exactly Frequency
  int32_t ResetRequested = 0;
};

struct FpsCounter {
  int32_t FrameCount = 0;
  uint32_t LastTick = 0;
  int32_t Fps = 60;
};

struct LevelArgument {
  char Text[kPathCapacity] = {};
};

struct InputState {
  // Level flags: which movement keys are held at the last focused sample.
  uint8_t Forward = 0;
  uint8_t Backward = 0;
  uint8_t StrafeLeft = 0;
  uint8_t StrafeRight = 0;
  uint8_t TurnLeft = 0;
  uint8_t TurnRight = 0;
  uint8_t Run = 0;
  // Edge flags: latched presses.
  uint8_t UsePressed = 0;
  uint8_t FirePressed = 0;
  uint8_t RestartPressed = 0;
  uint8_t ScenePressed = 0;
  uint8_t SkipScenePressed = 0;
  uint8_t MinimapPressed = 0;
  uint8_t ScreenshotPressed = 0;
  uint8_t HudPressed = 0;
  uint8_t FlashlightPressed = 0;
  uint8_t LightingPressed = 0;
  uint8_t PausePressed = 0;
  uint8_t WeaponPressed[3] = {};
  uint8_t MenuPressed[5] = {};
  // Held memories: the level of each edge source at the previous focused sample.
  uint8_t UseHeld = 0;
  uint8_t FireHeld = 0;
  uint8_t FireSpaceHeld = 0;
  uint8_t RestartHeld = 0;
  uint8_t SceneHeld = 0;
  uint8_t SkipSceneHeld = 0;
  uint8_t MinimapHeld = 0;
  uint8_t ScreenshotHeld = 0;
  uint8_t HudHeld = 0;
  uint8_t FlashlightHeld = 0;
  uint8_t LightingHeld = 0;
  uint8_t PauseHeld = 0;
  uint8_t WeaponHeld[3] = {};
  uint8_t MenuHeld[5] = {};
  int32_t Focused = 1;
};

// ---------------------------------------------------------------------------------------------------------------
// Simulation.

enum class GameScreen : int32_t { Playing, ScenePlaying, Transition, Dead, Paused, Unfocused };

struct ScreenState {
  int32_t Paused = 0;
  int32_t TickHalted = 0;
  uint8_t MinimapVisible = 1;
  int32_t DebugHud = 0;
};

enum class ObjectKind : int32_t { None = 0, Enemy = 1, Medkit = 2, Ammo = 3, Key = 4, Switch = 5, Barrel = 6 };

struct ObjectState {
  int32_t Kind[kMaxObjects] = {};
  int32_t Health[kMaxObjects] = {};
  int32_t State[kMaxObjects] = {};
  int32_t Timer[kMaxObjects] = {};
  int32_t Speed[kMaxObjects] = {};
  int32_t SightRange[kMaxObjects] = {};
};

enum class Weapon : int32_t { None = -1, Knife = 0, Pistol = 1, Shotgun = 2 };

struct WeaponState {
  int32_t WeaponsEnabled = 1;
  int32_t WeaponMode = 1;
  int32_t CrosshairOn = 1;
  Weapon CurrentWeapon = Weapon::Pistol;
  int32_t Cooldown = 0;
  int32_t MuzzleFlashTimer = 0;
};

// ---------------------------------------------------------------------------------------------------------------
// World data.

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
  uint8_t Reserved;
};
static_assert(sizeof(LevelExit) == 42);
static_assert(offsetof(LevelExit, CellX) == 0 && offsetof(LevelExit, CellY) == 1 &&
              offsetof(LevelExit, Destination) == 2);
static_assert(offsetof(LevelExit, SpawnX) == 34 && offsetof(LevelExit, SpawnY) == 36 &&
              offsetof(LevelExit, SpawnAngle) == 38 && offsetof(LevelExit, Fade) == 40 &&
              offsetof(LevelExit, Reserved) == 41);

enum class SceneEventType : uint8_t {
  End = 0,
  Wait = 1,
  MoveCamera = 2,
  TurnCamera = 3,
  ShowSubtitle = 4,
  HideSubtitle = 5,
  PlaySound = 6,
  Fade = 7,
  ExitLevel = 8,
};

// One timed event of a scene script; the same 16 bytes in memory and in a level file.
struct SceneEvent {
  uint16_t Time;
  uint8_t Type;
  uint8_t Flags;
  uint32_t Arg0;
  uint32_t Arg1;
  uint32_t Arg2;
};
static_assert(sizeof(SceneEvent) == 16);
static_assert(offsetof(SceneEvent, Time) == 0 && offsetof(SceneEvent, Type) == 2 && offsetof(SceneEvent, Flags) == 3);
static_assert(offsetof(SceneEvent, Arg0) == 4 && offsetof(SceneEvent, Arg1) == 8 && offsetof(SceneEvent, Arg2) == 12);

// A subtitle (Windows-1251, 0x0A breaks the line) or a sound file name; NUL-terminated.
struct SceneText {
  char Bytes[kSceneTextSize];
};
static_assert(sizeof(SceneText) == 96);

inline constexpr uint32_t kLevelFlagSceneOnStart = 1;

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

struct TransitionState {
  TransitionPhase Phase = TransitionPhase::None;
  int32_t FadeLevel = 0;
  char PendingDestination[32] = {};
  int32_t PendingSpawnX = 0;
  int32_t PendingSpawnY = 0;
  int32_t PendingSpawnAngle = 0;
  int32_t CannotLoadTimer = 0;
  int32_t LastTriggerCell = -1;
};

struct Texture {
  uint32_t Texels[kTexelsPerTexture];
};

struct TextureBank {
  Texture Slots[kTextureSlots] = {};
  Texture Portal = {};
};

// The texture pack is read here whole before any slot changes.
struct TexturePackStaging {
  uint8_t Bytes[kTextureSlots * kTexelsPerTexture * 4] = {};
};

struct SceneState {
  int32_t Active = 0;
  int32_t Requested = 0;
  uint32_t Clock = 0;
  uint32_t Cursor = 0;
  uint32_t Wait = 0;
  int32_t SubtitleText = -1;
  uint32_t SubtitleUntil = 0;
  int32_t FadeLevel = 0;
  int32_t CameraX = 0;
  int32_t CameraY = 0;
  int32_t CameraAngle = 0;
  int32_t MoveFromX = 0;
  int32_t MoveFromY = 0;
  int32_t MoveToX = 0;
  int32_t MoveToY = 0;
  uint32_t MoveDuration = 0;
  uint32_t MoveElapsed = 0;
  int32_t TurnFrom = 0;
  int32_t TurnDelta = 0;
  uint32_t TurnDuration = 0;
  uint32_t TurnElapsed = 0;
  int32_t FadeFrom = 0;
  int32_t FadeTo = 0;
  uint32_t FadeDuration = 0;
  uint32_t FadeElapsed = 0;
  char SoundPath[128] = {};
  char SubtitleLine[40] = {};
};

// ---------------------------------------------------------------------------------------------------------------
// Rendering.

struct FrameBuffer {
  uint32_t Pixels[kPixelCount] = {};
};

struct ViewTables {
  int32_t SinTable[kAngleCount] = {};
  int32_t CosTable[kAngleCount] = {};
  int32_t ColumnAngleTable[kScreenWidth] = {};
  int32_t ColumnCosTable[kScreenWidth] = {};
};

struct RenderCamera {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Angle = 0;
};

struct ColumnBuffers {
  int32_t WallDepth[kScreenWidth] = {};
  int32_t GlassDepth[kScreenWidth] = {};
  int32_t GlassTop[kScreenWidth] = {};
  int32_t GlassBottom[kScreenWidth] = {};
  int32_t GlassHeight[kScreenWidth] = {};
  int32_t GlassU[kScreenWidth] = {};
  int32_t GlassSide[kScreenWidth] = {};
};

struct SpriteOrder {
  int32_t Order[kMaxObjects] = {};
};

struct LightingSettings {
  int32_t Mode = 0;
  int32_t Ambient = 40;
  int32_t FlashlightOn = 1;
  int32_t FlashlightRange = 384;
  int32_t FlashlightIntensity = 240;
  int32_t FlashlightHalfAngle = 45;
};

enum class LightType : int32_t { None = 0, Steady = 1, Fading = 3, Pulsing = 4 };
inline constexpr uint32_t kLightFlagOn = 1;
inline constexpr uint32_t kLightFlagShadows = 2;
inline constexpr uint32_t kLightFlagFlicker = 4;

// One light; the same 40 bytes in memory, in a level file and in the preview block.
struct LightSource {
  int32_t X;
  int32_t Y;
  int32_t Radius;
  int32_t BaseIntensity;
  int32_t Intensity;
  int32_t Type;
  uint32_t Flags;
  uint32_t Colour;
  int32_t Decay;
  int32_t Reserved;
};
static_assert(sizeof(LightSource) == 40);
static_assert(offsetof(LightSource, X) == 0 && offsetof(LightSource, Y) == 4 && offsetof(LightSource, Radius) == 8 &&
              offsetof(LightSource, BaseIntensity) == 12 && offsetof(LightSource, Intensity) == 16);
static_assert(offsetof(LightSource, Type) == 20 && offsetof(LightSource, Flags) == 24 &&
              offsetof(LightSource, Colour) == 28 && offsetof(LightSource, Decay) == 32 &&
              offsetof(LightSource, Reserved) == 36);

inline constexpr uint32_t kDefaultLightmapColour = 0x282828;

struct LightingState {
  LightingSettings Settings;
  // Slots are numbered 1..15; element 0 is never used, so that a slot's number is its index.
  LightSource Slots[kLightSlotCount + 1] = {};
  uint32_t Lightmap[kCellCount] = {};
  uint32_t LightTick = 0;
  int32_t FactorR = 256;
  int32_t FactorG = 256;
  int32_t FactorB = 256;
  uint32_t SumR = 0;
  uint32_t SumG = 0;
  uint32_t SumB = 0;
};

// ---------------------------------------------------------------------------------------------------------------
// HUD.

struct Toast {
  int32_t Timer = 0;
  uint32_t Colour = 0;
  char Text[kToastTextSize] = {};
};

// ---------------------------------------------------------------------------------------------------------------
// Level file staging: a file is read and checked here whole before anything of the running level changes.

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
  // Raw bytes of the largest section, read in one call and then decoded field by field.
  uint8_t Raw[kCellCount * 4] = {};
};

// ---------------------------------------------------------------------------------------------------------------
// Preview link.

struct PreviewLink {
  PlatformHandle Mapping = 0;
  void* View = nullptr;
  PlatformHandle EditorProcess = 0;
  uint32_t LastTextureGeneration = 0xFFFFFFFF;
};

// ---------------------------------------------------------------------------------------------------------------

struct WorldState {
  ShellState Shell;
  ClockState Clock;
  FpsCounter Fps;
  LevelArgument Argument;
  InputState Input;
  ScreenState Screen;
  ObjectState Objects;
  WeaponState Weapons;
  LevelState Level;
  PlayerState Player;
  TransitionState Transition;
  TextureBank Textures;
  TexturePackStaging PackStaging;
  SceneState Scene;
  FrameBuffer Frame;
  ViewTables Tables;
  RenderCamera Camera;
  ColumnBuffers Columns;
  SpriteOrder Sprites;
  LightingState Lighting;
  Toast Message;
  LevelStaging Staging;
  PreviewLink Preview;
};

}  // namespace tavik
