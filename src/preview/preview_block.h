// The preview block: the shared-memory layout an editor fills and the engine renders from, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/capacities.h"
#include "core/file_format.h"
#include "core/lighting_state.h"
#include "core/scene_state.h"
#include "core/world_records.h"

namespace tavik {

inline constexpr uint32_t kPreviewBlockSize = 1362408;
// "TVPV" in memory order, read as one little-endian word.
inline constexpr uint32_t kPreviewMagic = 0x56505654;
inline constexpr uint32_t kPreviewVersion = 2;
// The longest block name the engine can be given: "--preview:" and the name must fit the 258 characters of the
// command line's first argument. A name may not hold '"', which ends an argument there; on Linux it may not hold
// '/' either. The engine claims a block for itself while it serves it (on Linux an flock on the shared-memory
// object, on Windows a mutex named after the mapping with ".tavik-engine" added): a second engine on the same
// block ends with exit code 2. Editors take no part in the claim and the layout below carries none of it.
inline constexpr int32_t kMaxPreviewNameLength = kMaxPathLength - kPreviewArgumentPrefixLength;

enum class PreviewCommand : uint32_t { RenderRequest = 1, FrameDone = 2, Quit = 3 };

// Every field is 4-byte aligned and the block is mapped page-aligned, so the natural layout has no padding; the
// asserts below pin each offset to the editor's.
struct PreviewBlock {
  uint32_t Magic;
  uint32_t Version;
  uint32_t Command;
  uint32_t EditorProcessId;
  uint32_t CameraX;
  uint32_t CameraY;
  uint32_t CameraAngle;
  uint32_t CeilingColour;
  uint32_t FloorColour;
  uint32_t ObjectCount;
  uint32_t SceneOverlay;
  uint32_t Fade;
  uint32_t TextureGeneration;
  uint32_t LightingMode;
  uint32_t Ambient;
  uint32_t FlashlightOn;
  uint32_t LightCount;
  uint32_t FlashlightRange;
  uint32_t FlashlightIntensity;
  uint32_t FlashlightHalfAngle;
  uint32_t Reserved80;
  uint32_t AnimationTick;
  uint32_t Reserved88[10];
  uint8_t Grid[kCellCount];
  LevelObject Objects[kMaxObjects];
  SceneText OverlayText;
  uint32_t Textures[kTextureSlots][kTexelsPerTexture];
  uint32_t Frame[kPixelCount];
  LightSource Lights[kMaxLevelLights];
  uint32_t Lightmap[kCellCount];
};

static_assert(sizeof(PreviewBlock) == kPreviewBlockSize);
static_assert(offsetof(PreviewBlock, Magic) == 0 && offsetof(PreviewBlock, Version) == 4 &&
              offsetof(PreviewBlock, Command) == 8 && offsetof(PreviewBlock, EditorProcessId) == 12);
static_assert(offsetof(PreviewBlock, CameraX) == 16 && offsetof(PreviewBlock, CameraY) == 20 &&
              offsetof(PreviewBlock, CameraAngle) == 24);
static_assert(offsetof(PreviewBlock, CeilingColour) == 28 && offsetof(PreviewBlock, FloorColour) == 32 &&
              offsetof(PreviewBlock, ObjectCount) == 36);
static_assert(offsetof(PreviewBlock, SceneOverlay) == 40 && offsetof(PreviewBlock, Fade) == 44 &&
              offsetof(PreviewBlock, TextureGeneration) == 48);
static_assert(offsetof(PreviewBlock, LightingMode) == 52 && offsetof(PreviewBlock, Ambient) == 56 &&
              offsetof(PreviewBlock, FlashlightOn) == 60 && offsetof(PreviewBlock, LightCount) == 64);
static_assert(offsetof(PreviewBlock, FlashlightRange) == 68 && offsetof(PreviewBlock, FlashlightIntensity) == 72 &&
              offsetof(PreviewBlock, FlashlightHalfAngle) == 76);
static_assert(offsetof(PreviewBlock, Reserved80) == 80 && offsetof(PreviewBlock, AnimationTick) == 84 &&
              offsetof(PreviewBlock, Reserved88) == 88);
static_assert(offsetof(PreviewBlock, Grid) == 128 && offsetof(PreviewBlock, Objects) == 1152 &&
              offsetof(PreviewBlock, OverlayText) == 1920);
static_assert(offsetof(PreviewBlock, Textures) == 2016 && offsetof(PreviewBlock, Frame) == 1050592);
static_assert(offsetof(PreviewBlock, Lights) == 1357792 && offsetof(PreviewBlock, Lightmap) == 1358312);

}  // namespace tavik
