// The texture pack: a pack's file or bytes checked by the pack rules and laid over a texture bank, saying why one is
// refused.
#pragma once

#include <cstdint>

#include "core/world_records.h"

namespace tavik {

enum class PackRefusal : int32_t { None = 0, CannotOpen, BadMagic, BadVersion, BadCount, WrongFileSize, ShortRead };

struct PackReport {
  PackRefusal Reason = PackRefusal::None;
  int64_t Value = 0;     // the value that broke the rule
  int64_t Expected = 0;  // for the size rule: the size the count calls for
  int32_t Version = 0;
  int32_t Count = 0;
};

// Checks the size bytes of a pack; nothing changes.
bool CheckTexturePackBytes(const uint8_t* bytes, uint32_t size, PackReport* report);
// Reads the pack at path whole into s.Bytes (its header first) and checks it; nothing else changes.
bool CheckTexturePackFile(TexturePackStaging& s, const char* path, PackReport* report);
// The texels of one slot in a checked pack's bytes, four little-endian bytes each.
const uint8_t* PackTexels(const uint8_t* bytes, int32_t slot);

// Lays a pack's textures over the bank's first slots, all or nothing, and indexes their rows again; the slots past
// the pack's count keep theirs.
bool LoadTexturePackBytes(TextureBank& bank, const uint8_t* bytes, uint32_t size, PackReport* report = nullptr);
// The same for the pack file at path, read whole into s first.
bool LoadTexturePackFile(TextureBank& bank, TexturePackStaging& s, const char* path, PackReport* report = nullptr);

// The report in plain words; always NUL-terminated within size bytes.
void DescribePackReport(const PackReport& report, char* out, uint32_t size);

}  // namespace tavik
