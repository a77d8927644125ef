// The input rules worked out again in plain string code, for the targets to hold the engine's parsers against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavik::fuzz {

// What the settings file's first 1023 bytes (up to a NUL) ask of the weapons: 0 off, 1 on, -1 nothing.
int32_t ExpectedSettingsWeapons(const uint8_t* data, size_t size);
// The command line's first argument as the level argument takes it ("" when there is none or it is discarded).
std::string ExpectedLevelArgument(const std::string& line);
// The command line's weapon switches: 0 off, 1 on, -1 none; the later one in the table's order wins.
int32_t ExpectedWeaponSwitch(const std::string& line);
// The debug HUD after the command line's switches, from the value before.
int32_t ExpectedDebugHud(const std::string& line, int32_t before);
// Whether the bytes are a whole texture pack: "TVTX", version 1, 1..16 textures and exactly their size.
bool IsWholePack(const uint8_t* data, size_t size);

}  // namespace tavik::fuzz
