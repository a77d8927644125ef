// Level files: path resolution, the loader with its checks, and the validators.
#pragma once

#include "core/file_format.h"
#include "core/world_state.h"
#include "world/level_file_report.h"

namespace tavik {

// Installs the named level all or nothing; startX -1 takes the level's own start. A bare name is looked up under
// "assets\". When report is given it says why a file was refused, or what a loaded one holds.
bool LoadLevel(WorldState& w, const char* name, int32_t startX, int32_t startY, int32_t startAngle,
               LoadReport* report = nullptr);

// Turns a level name into the path to open; false when the result would exceed 258 characters.
bool ResolveLevelPath(const char* name, char (&out)[kPathCapacity]);

// The first half of LoadLevel: reads the file at path, exactly as given, into w.Staging and checks all of it.
// Nothing outside w.Staging changes, so tools can check files without a game around them.
bool ReadLevelFile(WorldState& w, const char* path, int32_t startX, int32_t startY, int32_t startAngle,
                   LoadReport* report = nullptr);
// The second half: installs what ReadLevelFile accepted into the level, the player and the lighting.
void InstallStagedLevel(WorldState& w);

// One kLightEntrySize-byte light entry of a version 5 file, every field as stored (little-endian).
LightSource ReadLightEntry(const uint8_t* p);

// A 32-byte destination field: 5..31 printable characters, no path separators, ending ".dat".
bool IsValidLevelFileName(const char* name);
// A text slot: 5..63 printable characters, no path separators, ending ".wav".
bool IsValidSoundFileName(const char* text);
// The eight block values, the count and the first count lights, all compared unsigned.
bool ValidateLightBlock(const LightBlock& block, const LightSource* lights, uint32_t count,
                        LoadReport* report = nullptr);
// How long an event keeps the script busy, by type; 0 for the instant ones.
uint32_t SceneEventDuration(const SceneEvent& e);
// The staged texts and events (w.Staging) against the counts, the flags, the staged grid and the exit count.
bool ValidateEventsAndTexts(const WorldState& w, uint32_t eventCount, uint32_t textCount, uint32_t flags,
                            const uint8_t* grid, uint32_t exitCount, LoadReport* report = nullptr);

}  // namespace tavik
