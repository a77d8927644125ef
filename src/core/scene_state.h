// Records of scene scripts: events, texts and the running scene.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/capacities.h"

namespace tavik {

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

// Written by sim/ (starting, stepping and stopping a scene); world/ puts it at rest when a level is installed.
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
};

}  // namespace tavik
