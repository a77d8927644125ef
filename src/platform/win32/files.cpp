// Win32 files: the engine's paths go to CreateFileA as they are, backslashes included.
#include <windows.h>

#include "platform/platform.h"

namespace tavik {

namespace {

// INVALID_HANDLE_VALUE becomes 0, the engine's "none".
PlatformHandle FromHandle(HANDLE file) {
  return file == INVALID_HANDLE_VALUE ? 0 : reinterpret_cast<PlatformHandle>(file);
}
HANDLE ToHandle(PlatformHandle file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

PlatformHandle OpenFileForReading(const char* path) {
  if (path == nullptr || path[0] == 0) return 0;
  HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  // Only disk files are level, pack and settings files; a pipe or console would block or never end.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return 0;
  }
  return FromHandle(file);
}

uint32_t ReadFileBytes(PlatformHandle file, void* buffer, uint32_t size) {
  if (file == 0) return 0;
  uint32_t total = 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  // One ReadFile delivers a whole disk read; the loop only matters for the rare short read.
  while (total < size) {
    DWORD got = 0;
    if (!ReadFile(ToHandle(file), bytes + total, size - total, &got, nullptr) || got == 0) break;
    total += got;
  }
  return total;
}

int64_t FileSizeOf(PlatformHandle file) {
  if (file == 0) return -1;
  DWORD high = 0;
  DWORD low = GetFileSize(ToHandle(file), &high);
  // 0xFFFFFFFF is also a valid low half; only the error code tells a failure apart.
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return -1;
  return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

void CloseFile(PlatformHandle file) {
  if (file != 0) CloseHandle(ToHandle(file));
}

void WriteDiagnosticLine(const char* line) {
  if (line == nullptr) return;
  // A GUI program has no console; the line goes where standard error was sent, if anywhere.
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  char buffer[1024];
  DWORD length = 0;
  while (line[length] != 0 && length < sizeof(buffer) - 2) {
    buffer[length] = line[length];
    ++length;
  }
  buffer[length++] = '\r';
  buffer[length++] = '\n';
  DWORD put = 0;
  WriteFile(error, buffer, length, &put, nullptr);
}

}  // namespace tavik
