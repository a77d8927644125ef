// What the POSIX backends' file readers share (the Linux program's and the web page's in-memory file system):
// the engine's backslash paths turned into slash paths, and descriptors carried in PlatformHandle.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/platform.h"

namespace tavik {

inline constexpr size_t kPosixPathSize = 4096;

// Copies path with every '\' turned into '/'; false when it is empty or does not fit.
inline bool ToPosixPath(const char* path, char (&out)[kPosixPathSize]) {
  if (path == nullptr) return false;
  size_t length = std::strlen(path);
  if (length == 0 || length >= sizeof(out)) return false;
  for (size_t i = 0; i < length; ++i) out[i] = path[i] == '\\' ? '/' : path[i];
  out[length] = 0;
  return true;
}

// Handles are descriptors plus one, so that 0 stays "none".
inline PlatformHandle FromReadDescriptor(int fd) { return fd < 0 ? 0 : static_cast<PlatformHandle>(fd) + 1; }

}  // namespace tavik
