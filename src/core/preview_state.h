// Records of the editor preview link.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tavik {

// Written by preview/.
struct PreviewLink {
  PlatformHandle Mapping = 0;
  void* View = nullptr;
  PlatformHandle EditorProcess = 0;
  uint32_t LastTextureGeneration = 0xFFFFFFFF;
};

}  // namespace tavik
