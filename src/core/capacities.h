// Capacities and fixed sizes shared by every subsystem.
#pragma once

#include <cstdint>

namespace tavik {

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

}  // namespace tavik
