// The fixed facts of the engine's files and command line: section sizes, cell kinds and door links, the key colour,
// the default lighting, the paths the engine reads, the preview word, and little-endian reading. Constants and the
// pure helpers that read them; no record lives here.
#pragma once

#include <cstdint>

#include "core/capacities.h"

namespace tavik {

// Level file sections, in bytes.
inline constexpr uint32_t kLevelHeaderSize = 38;
inline constexpr uint32_t kLevelObjectSize = 24;
inline constexpr uint32_t kLevelExitSize = 42;
inline constexpr uint32_t kSceneEventSize = 16;
inline constexpr uint32_t kLightBlockSize = 32;
inline constexpr uint32_t kLightEntrySize = 40;
inline constexpr uint32_t kLightmapSize = kCellCount * 4;
// The largest level a file can hold: version 5 with every section full.
inline constexpr uint32_t kMaxLevelFileSize = kLevelHeaderSize + kCellCount + kLevelObjectSize * kMaxObjects +
                                              kLevelExitSize * kMaxExits + kSceneEventSize * kMaxEvents +
                                              kSceneTextSize * kMaxTexts + kLightBlockSize +
                                              kLightEntrySize * kMaxLevelLights + kLightmapSize;

// A texture pack: "TVTX", version and count (16 bits each), then the textures.
inline constexpr uint32_t kTexturePackHeaderSize = 8;

// The lighting block of a file without one (versions below 5): the six settings, then Format 1 and Reserved 0.
inline constexpr uint32_t kDefaultLightBlock[8] = {0, 40, 1, 384, 240, 45, 1, 0};

// The ranges a level's values must lie in, inclusive: the loader refuses a value outside, and the editor clamps
// what is typed into the same range, so the two cannot disagree.
struct ValueRange {
  uint32_t Low, High;
  constexpr bool Holds(uint32_t v) const { return v >= Low && v <= High; }
  constexpr uint32_t Clamp(int64_t v) const { return v < Low ? Low : v > High ? High : static_cast<uint32_t>(v); }
};
// The lighting block's six settings: mode, ambient, flashlight on, its range, intensity and half angle.
inline constexpr ValueRange kLightingRanges[6] = {{0, 2}, {0, 255}, {0, 1}, {32, 2048}, {0, 255}, {1, 96}};
inline constexpr ValueRange kMapPositionRange = {0, 2047};  // objects, lights, camera targets, in map units
inline constexpr ValueRange kLightRadiusRange = {1, 2048};
inline constexpr ValueRange kIntensityRange = {0, 255};
inline constexpr ValueRange kObjectScaleRange = {0, 0x100000};  // 16.16; 0 draws at the natural size
inline constexpr ValueRange kAngleRange = {0, 511};
inline constexpr ValueRange kEventDurationRange = {0, 3600};
inline constexpr ValueRange kFadeDarknessRange = {0, 16};
inline constexpr ValueRange kEventTimeRange = {0, 65535};

// The texel colour that is never drawn: what a sprite shows through.
inline constexpr uint32_t kKeyColour = 0xFF00FF;

// Where the engine looks, from the working directory, in the engine's own '\' form.
inline constexpr char kAssetsFolder[] = "assets\\";
inline constexpr char kDefaultLevelPath[] = "assets\\map.dat";
inline constexpr char kTexturePackPath[] = "assets\\textures\\texturepack.bin";
inline constexpr char kSoundFolder[] = "assets\\sounds\\";

// The command-line word that makes the engine an editor's preview; the shared block's name follows it.
inline constexpr char kPreviewArgumentPrefix[] = "--preview:";
inline constexpr int32_t kPreviewArgumentPrefixLength = 10;
static_assert(sizeof(kPreviewArgumentPrefix) == kPreviewArgumentPrefixLength + 1);

inline bool IsPreviewArgument(const char* argument) {
  for (int32_t i = 0; i < kPreviewArgumentPrefixLength; ++i) {
    if (argument[i] != kPreviewArgumentPrefix[i]) return false;
  }
  return true;
}

// Cell kinds as the grid holds them: 0 floor, 5 and 6 a closed and an open door, 8 glass, 10 a portal, every
// other kind up to 15 a wall.
inline bool IsDoorKind(int32_t kind) { return kind == 5 || kind == 6; }
// Where a player, a camera target or an exit may stand: floor, an open door or a portal.
inline bool IsOpenKind(int32_t kind) { return kind == 0 || kind == 6 || kind == 10; }

// The DoorLink form of a behaviour word: a switch (low byte 5) with the marker 0xA8, or 0xA9 when a key opens it,
// and the door's cell in the two high bytes.
inline constexpr uint32_t kDoorLinkMask = 0xFEFF;
inline constexpr uint32_t kDoorLinkPattern = 0xA805;
inline constexpr uint32_t kDoorLinkKeyBit = 0x100;
inline bool IsDoorLink(uint32_t behaviour) { return (behaviour & kDoorLinkMask) == kDoorLinkPattern; }
inline int32_t DoorLinkX(uint32_t behaviour) { return static_cast<int32_t>((behaviour >> 16) & 0xFF); }
inline int32_t DoorLinkY(uint32_t behaviour) { return static_cast<int32_t>(behaviour >> 24); }

// Multi-byte fields of the files, read byte by byte whatever the machine's order and the buffer's alignment.
inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace tavik
