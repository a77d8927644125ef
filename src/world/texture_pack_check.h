// Checking a texture pack file at any path by the pack loader's rules, saying why one is refused.
#pragma once

#include "core/world_state.h"

namespace tavik {

enum class PackRefusal : int32_t { None = 0, CannotOpen, BadMagic, BadVersion, BadCount, WrongFileSize, ShortRead };

struct PackReport {
  PackRefusal Reason = PackRefusal::None;
  int64_t Value = 0;     // the value that broke the rule
  int64_t Expected = 0;  // for the size rule: the size the count calls for
  int32_t Version = 0;
  int32_t Count = 0;
};

// Reads the pack at path into w.PackStaging and checks it; nothing else of w changes.
bool CheckTexturePackFile(WorldState& w, const char* path, PackReport* report);
// The report in plain words; always NUL-terminated within size bytes.
void DescribePackReport(const PackReport& report, char* out, uint32_t size);

}  // namespace tavik
