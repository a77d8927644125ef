// Win32 backend only: the names Windows keeps for devices in every folder.
#pragma once

#include <cstddef>
#include <cstring>

namespace tavik::win32 {

// CON, PRN, AUX, NUL, COM1..COM9 and LPT1..LPT9 name devices in every folder, with any extension ("NUL.dat"), and
// trailing spaces or dots are dropped before the name is judged. Such a name is never made into a file, nor is a
// temporary file named after it (which would be the device too).
inline bool IsDeviceName(const char* path) {
  size_t start = 0;
  for (size_t i = 0; path[i] != 0; ++i) {
    // A colon separates only a drive letter ("C:NUL"); "NUL:" is the device itself.
    if (path[i] == '\\' || path[i] == '/' || (path[i] == ':' && i == 1)) start = i + 1;
  }
  const char* name = path + start;
  size_t length = 0;
  while (name[length] != 0 && name[length] != '.' && name[length] != ':') ++length;
  while (length > 0 && name[length - 1] == ' ') --length;
  char base[5] = {};
  if (length < 3 || length > 4) return false;
  for (size_t i = 0; i < length; ++i)
    base[i] = static_cast<char>(name[i] >= 'a' && name[i] <= 'z' ? name[i] - 32 : name[i]);
  static const char* const kFixed[] = {"CON", "PRN", "AUX", "NUL"};
  for (const char* fixed : kFixed) {
    if (std::strcmp(base, fixed) == 0) return true;
  }
  return length == 4 && (std::strncmp(base, "COM", 3) == 0 || std::strncmp(base, "LPT", 3) == 0) && base[3] >= '1' &&
         base[3] <= '9';
}

}  // namespace tavik::win32
