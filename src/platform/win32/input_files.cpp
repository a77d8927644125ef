// Win32 input files for the tools: disk files only (a pipe or console would block or never end), size judged first.
#include "platform/input_files.h"

#include <windows.h>

#include "platform/win32/device_names.h"

namespace tavik {

InputFileResult ReadInputFile(const char* path, uint64_t limit, std::string& bytes) {
  bytes.clear();
  if (path == nullptr || path[0] == 0) return InputFileResult::CannotOpen;
  // A device (CON, NUL, COM1) is never opened: a console or a port would block or never end.
  if (win32::IsDeviceName(path)) return InputFileResult::NotRegularFile;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return InputFileResult::NotRegularFile;
  }
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return InputFileResult::InUse;
    return error == ERROR_ACCESS_DENIED ? InputFileResult::Denied : InputFileResult::CannotOpen;
  }
  LARGE_INTEGER size;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)) {
    CloseHandle(file);
    return InputFileResult::NotRegularFile;
  }
  if (static_cast<uint64_t>(size.QuadPart) > limit) {
    CloseHandle(file);
    return InputFileResult::TooLarge;
  }
  // Reading stops one byte past the limit, so that a file that grew since is caught too.
  bytes.reserve(static_cast<size_t>(size.QuadPart));
  static char chunk[65536];
  while (bytes.size() <= limit) {
    uint64_t room = limit + 1 - bytes.size();
    DWORD got = 0;
    DWORD ask = room < sizeof(chunk) ? static_cast<DWORD>(room) : static_cast<DWORD>(sizeof(chunk));
    if (!ReadFile(file, chunk, ask, &got, nullptr)) {
      CloseHandle(file);
      bytes.clear();
      return InputFileResult::CannotRead;
    }
    if (got == 0) break;
    bytes.append(chunk, got);
  }
  CloseHandle(file);
  if (bytes.size() > limit) {
    bytes.clear();
    return InputFileResult::TooLarge;
  }
  return InputFileResult::Read;
}

}  // namespace tavik
