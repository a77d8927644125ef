// Win32 whole-file writing: a temporary file beside the output, moved over it with MoveFileEx once complete.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/win32/device_names.h"

namespace tavik {

namespace {

PlatformHandle FromHandle(HANDLE file) {
  return file == INVALID_HANDLE_VALUE ? 0 : reinterpret_cast<PlatformHandle>(file);
}
HANDLE ToHandle(PlatformHandle file) { return reinterpret_cast<HANDLE>(file); }

bool Fail(OutputFile& out, const char* what, DWORD error) {
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) {
    std::snprintf(out.Reason, sizeof(out.Reason), "%s: the disk is full", what);
  } else if (error == ERROR_ACCESS_DENIED) {
    std::snprintf(out.Reason, sizeof(out.Reason), "%s: access is denied (the file is read-only or not yours)", what);
  } else if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
    std::snprintf(out.Reason, sizeof(out.Reason),
                  "%s: another program has it open and shares it with nobody (a sharing violation)", what);
  } else if (error == ERROR_PATH_NOT_FOUND) {
    std::snprintf(out.Reason, sizeof(out.Reason), "%s: the folder does not exist", what);
  } else if (error != 0) {
    // The system's own words, in English where it has them, with the number to look up.
    char words[128] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), words, sizeof(words), nullptr);
    if (length == 0) {
      length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, words,
                              sizeof(words), nullptr);
    }
    while (length > 0 && (words[length - 1] == '\r' || words[length - 1] == '\n' || words[length - 1] == '.')) {
      words[--length] = 0;
    }
    std::snprintf(out.Reason, sizeof(out.Reason), "%s: %s (Windows error %lu)", what,
                  length > 0 ? words : "no description", static_cast<unsigned long>(error));
  } else {
    std::snprintf(out.Reason, sizeof(out.Reason), "%s", what);
  }
  out.Failed = true;
  return false;
}

// The folder part of path with its separator ("" for a bare name): the temporary file goes there, so that the
// move stays on one volume and never copies.
size_t NameStart(const char* path) {
  size_t start = 0;
  for (size_t i = 0; path[i] != 0; ++i) {
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') start = i + 1;
  }
  return start;
}

// The temporary file stays readable by name until it is finished (a tool has the engine's loader judge it first),
// and the loader opens files sharing reading only, which no handle with write access allows. So between writes the
// file is held by a handle that only reads, which lets nobody else write, delete or rename it, and each write opens
// a writing handle of its own for as long as it takes.
HANDLE HoldForReading(const char* path) {
  return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}
HANDLE OpenForWriting(const char* path) {
  return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A name nobody else has: the process, a counter and the tick count, with CREATE_NEW deciding.
HANDLE CreateScratch(OutputFile& out) {
  static uint32_t counter = 0;
  const size_t start = NameStart(out.Path);
  const size_t nameLength = std::strlen(out.Path + start);
  const int nameBytes = static_cast<int>(nameLength < 100 ? nameLength : 100);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const unsigned long stamp = GetTickCount() ^ (static_cast<unsigned long>(++counter) << 20);
    int length =
        std::snprintf(out.ScratchPath, sizeof(out.ScratchPath), "%.*s.%.*s.%lu-%lx.tmp", static_cast<int>(start),
                      out.Path, nameBytes, out.Path + start, static_cast<unsigned long>(GetCurrentProcessId()), stamp);
    if (length < 0 || static_cast<size_t>(length) >= sizeof(out.ScratchPath)) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return INVALID_HANDLE_VALUE;
    }
    HANDLE file = CreateFileA(out.ScratchPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) continue;
    if (file == INVALID_HANDLE_VALUE) return file;
    // Held from here on by a handle that only reads (see WriteOutputBytes).
    HANDLE guard = HoldForReading(out.ScratchPath);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (guard == INVALID_HANDLE_VALUE) {
      DeleteFileA(out.ScratchPath);
      SetLastError(error);
    }
    return guard;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

bool BeginOutputFile(OutputFile& out, const char* path, uint32_t flags) {
  out = OutputFile{};
  out.Flags = flags;
  if (path == nullptr || path[0] == 0) return Fail(out, "is no file name the system takes", 0);
  const size_t length = std::strlen(path);
  if (length >= sizeof(out.Path)) return Fail(out, "is no file name the system takes", 0);
  std::memcpy(out.Path, path, length + 1);
  if (path[length - 1] == '\\' || path[length - 1] == '/') return Fail(out, "is a folder", 0);

  const DWORD attributes = GetFileAttributesA(out.Path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Fail(out, "is a folder", 0);
  }
  // What the name is, when something is there: a disk file is replaced; a device (NUL, CON) or pipe is not.
  // A symbolic link is opened as itself, never followed, so that it is the link that is replaced.
  HANDLE existing = CreateFileA(out.Path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    const DWORD type = GetFileType(existing);
    CloseHandle(existing);
    if (type == FILE_TYPE_DISK) {
      // Judged now rather than at the replace, when the work would be done: a read-only file is one its owner
      // keeps, and one that another program holds without sharing (a sharing violation) cannot be replaced.
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return Fail(out, "cannot be replaced", ERROR_ACCESS_DENIED);
      }
      HANDLE replaced = CreateFileA(out.Path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (replaced == INVALID_HANDLE_VALUE) return Fail(out, "cannot be replaced", GetLastError());
      CloseHandle(replaced);
    }
    if (type != FILE_TYPE_DISK) {
      if ((flags & kOutputStreams) == 0) return Fail(out, "is a device or pipe, not a file", 0);
      HANDLE stream = CreateFileA(out.Path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
      if (stream == INVALID_HANDLE_VALUE) return Fail(out, "cannot be opened", GetLastError());
      out.File = FromHandle(stream);
      out.Straight = true;
      return true;
    }
  }
  if (win32::IsDeviceName(out.Path)) {
    return Fail(out,
                (flags & kOutputStreams) != 0 ? "is a device name the system keeps, and no such device is there"
                                              : "is a device name the system keeps, not a file",
                0);
  }
  HANDLE scratch = CreateScratch(out);
  if (scratch == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    out.ScratchPath[0] = 0;
    return Fail(out, "cannot be made in its folder", error);
  }
  out.File = FromHandle(scratch);
  return true;
}

bool WriteOutputBytes(OutputFile& out, const void* bytes, uint32_t size) {
  if (out.File == 0 || out.Failed) return false;
  HANDLE file = ToHandle(out.File);
  if (!out.Straight) {
    file = OpenForWriting(out.ScratchPath);
    if (file == INVALID_HANDLE_VALUE) return Fail(out, "cannot be written", GetLastError());
    SetFilePointer(file, 0, nullptr, FILE_END);
  }
  const auto* data = static_cast<const uint8_t*>(bytes);
  uint32_t total = 0;
  DWORD error = 0;
  while (total < size) {
    DWORD put = 0;
    if (!WriteFile(file, data + total, size - total, &put, nullptr) || put == 0) {
      error = GetLastError();
      break;
    }
    total += put;
  }
  if (!out.Straight && !CloseHandle(file) && total == size) {
    error = GetLastError();
    total = 0;
  }
  return total == size || Fail(out, "cannot be written", error);
}

bool FinishOutputFile(OutputFile& out) {
  if (out.File == 0) {
    if (out.Reason[0] == 0) Fail(out, "was never opened", 0);
    return false;
  }
  HANDLE file = ToHandle(out.File);
  out.File = 0;
  if (!out.Failed && !out.Straight && (out.Flags & kOutputDurable) != 0) {
    // Flushing needs write access: a writing handle once more, for the flush alone.
    HANDLE writer = OpenForWriting(out.ScratchPath);
    if (writer == INVALID_HANDLE_VALUE || !FlushFileBuffers(writer)) Fail(out, "cannot be written", GetLastError());
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  }
  if (!CloseHandle(file) && !out.Failed) Fail(out, "cannot be written", GetLastError());
  if (out.Straight) return !out.Failed;
  // MoveFileEx replaces a file or a link by the name given, and never writes through a link to its target.
  if (!out.Failed && !MoveFileExA(out.ScratchPath, out.Path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Fail(out, "cannot be replaced", GetLastError());
  }
  if (out.Failed) {
    DeleteFileA(out.ScratchPath);
    return false;
  }
  out.ScratchPath[0] = 0;
  return true;
}

void AbandonOutputFile(OutputFile& out) {
  if (out.File != 0) CloseHandle(ToHandle(out.File));
  out.File = 0;
  if (!out.Straight && out.ScratchPath[0] != 0) DeleteFileA(out.ScratchPath);
  out.ScratchPath[0] = 0;
}

bool NamesSameFile(const char* first, const char* second) {
  if (first == nullptr || second == nullptr || first[0] == 0 || second[0] == 0) return false;
  BY_HANDLE_FILE_INFORMATION one = {}, other = {};
  const char* names[2] = {first, second};
  BY_HANDLE_FILE_INFORMATION* infos[2] = {&one, &other};
  for (int i = 0; i < 2; ++i) {
    // Opened for nothing but its identity; the backup flag lets a folder open too.
    HANDLE file = CreateFileA(names[i], 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(file, infos[i]) != 0;
    CloseHandle(file);
    if (!known) return false;
  }
  return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
         one.nFileIndexLow == other.nFileIndexLow;
}

}  // namespace tavik
