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

// The first half of LoadLevel on a level file's bytes: decodes the size bytes at bytes into s and checks all of it,
// so tools and the editor check a level without a file or a game around it. Nothing outside s changes; s.Path
// becomes empty.
bool ReadLevelBytes(LevelStaging& s, const uint8_t* bytes, uint32_t size, int32_t startX, int32_t startY,
                    int32_t startAngle, LoadReport* report = nullptr);
// The same for the file at path, exactly as given: reads it whole into s.Raw, checks it as ReadLevelBytes does,
// and keeps the path in s.Path.
bool ReadLevelFile(LevelStaging& s, const char* path, int32_t startX, int32_t startY, int32_t startAngle,
                   LoadReport* report = nullptr);
// The second half: installs what w.Staging accepted into the level, the player and the lighting.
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
// The staged texts and events against the staging's counts, flags, grid and exit count.
bool ValidateEventsAndTexts(const LevelStaging& s, LoadReport* report = nullptr);

}  // namespace tavik
