// The POSIX calls the shared test suites use, on top of the Windows C library.
#include "posix_shims.h"

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The shared test programs print traces that are compared byte for byte with the Linux build's: "\n" must stay
// "\n" instead of becoming "\r\n" in the C runtime's text mode.
const bool gBinaryStdout = [] {
  _setmode(_fileno(stdout), _O_BINARY);
  return true;
}();

}  // namespace

extern "C" char* mkdtemp(char* pattern) {
  size_t length = pattern != nullptr ? std::strlen(pattern) : 0;
  if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return nullptr;
  }
  static uint32_t counter = 0;
  uint32_t seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    uint32_t value = seed + 2654435761u * ++counter;
    for (size_t i = 0; i < 6; ++i) {
      pattern[length - 6 + i] = "abcdefghijklmnopqrstuvwxyz0123456789"[value % 36];
      value /= 36;
    }
    if (_mkdir(pattern) == 0) return pattern;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}
