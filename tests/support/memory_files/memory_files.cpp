// The in-memory file layer: served byte ranges stand in for files, so that a program reads no disk at all.
#include <cstring>

#include "test_platform.h"

namespace tavik::test {

namespace {

struct MemoryFile {
  char Path[260];
  const uint8_t* Bytes;
  uint32_t Size;
};

// An open handle is a reading position in a served file (1..kOpenSlots), or the one write sink.
struct OpenFile {
  // An index into gFiles, not a pointer, so ForgetMemoryFiles must free the slots when it empties
  // the table.
  int32_t File;  // -1: slot free
  uint32_t Position;
};

constexpr int32_t kOpenSlots = 8;
// Lies above kOpenSlots, so Opened rejects it: reading from the sink yields 0 bytes and closing it
// does nothing.
constexpr PlatformHandle kWriteSink = 0x5EED;

MemoryFile gFiles[kMemoryFileSlots];
int32_t gFileCount = 0;
// Each slot is spelled out as -1 because a zeroed slot would count as an open handle on file 0.
OpenFile gOpen[kOpenSlots] = {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}};
int32_t gWritten = 0;

// The terminator is compared like any other character, so "lev" and "level" differ at 0 against
// 'e' and neither string is read past its end. Case matters.
bool SamePath(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a == '/' ? '\\' : *a;
    char y = *b == '/' ? '\\' : *b;
    if (x != y) return false;
    if (x == 0) return true;
  }
}

OpenFile* Opened(PlatformHandle file) {
  if (file == 0 || file > static_cast<PlatformHandle>(kOpenSlots)) return nullptr;
  OpenFile* open = &gOpen[file - 1];
  return open->File < 0 ? nullptr : open;
}

}  // namespace

bool ServeMemoryFile(const char* path, const void* bytes, uint32_t size) {
  // The longest path that fits is 259 characters plus its terminator.
  if (path == nullptr || std::strlen(path) >= sizeof(gFiles[0].Path)) return false;
  int32_t slot = 0;
  while (slot < gFileCount && !SamePath(gFiles[slot].Path, path)) ++slot;
  if (slot == gFileCount) {
    // Only a new path needs a free entry; a full table still takes new bytes for a path it already
    // serves.
    if (gFileCount == kMemoryFileSlots) return false;
    ++gFileCount;
  }
  std::strcpy(gFiles[slot].Path, path);
  gFiles[slot].Bytes = static_cast<const uint8_t*>(bytes);
  gFiles[slot].Size = size;
  return true;
}

void ForgetMemoryFiles() {
  gFileCount = 0;
  gWritten = 0;
  for (OpenFile& open : gOpen) open.File = -1;
}

int32_t MemoryFilesWritten() { return gWritten; }

int32_t MemoryFilesOpen() {
  int32_t count = 0;
  for (const OpenFile& open : gOpen) count += open.File >= 0 ? 1 : 0;
  return count;
}

}  // namespace tavik::test

namespace tavik {

PlatformHandle OpenFileForReading(const char* path) {
  if (path == nullptr || path[0] == 0) return 0;
  for (int32_t file = 0; file < test::gFileCount; ++file) {
    if (!test::SamePath(test::gFiles[file].Path, path)) continue;
    for (int32_t slot = 0; slot < test::kOpenSlots; ++slot) {
      if (test::gOpen[slot].File >= 0) continue;
      test::gOpen[slot] = {file, 0};
      // Handles are slot index plus one, which keeps 0 for failure. Opening one path twice gives
      // two independent positions.
      return static_cast<PlatformHandle>(slot + 1);
    }
    return 0;
  }
  return 0;
}

// Writes go nowhere: an output is only counted, and never becomes a file that a later read could serve.
bool BeginOutputFile(OutputFile& out, const char* path, uint32_t flags) {
  out = OutputFile{};
  out.Flags = flags;
  if (path == nullptr || path[0] == 0) return false;
  // Counted at the start, so an output that is later abandoned still counts.
  ++test::gWritten;
  out.File = test::kWriteSink;
  return true;
}

bool WriteOutputBytes(OutputFile& out, const void*, uint32_t) { return out.File == test::kWriteSink; }

bool FinishOutputFile(OutputFile& out) {
  // Read before the handle is cleared; finishing again, or after AbandonOutputFile, returns false.
  const bool written = out.File == test::kWriteSink;
  out.File = 0;
  return written;
}

void AbandonOutputFile(OutputFile& out) { out.File = 0; }

bool NamesSameFile(const char*, const char*) { return false; }

uint32_t ReadFileBytes(PlatformHandle file, void* buffer, uint32_t size) {
  test::OpenFile* open = test::Opened(file);
  if (open == nullptr) return 0;
  const test::MemoryFile& served = test::gFiles[open->File];
  uint32_t left = served.Size - open->Position;
  // With 10 bytes served and the position at 8, a request for 4 copies 2 and the next one returns
  // 0.
  uint32_t count = size < left ? size : left;
  if (count != 0) std::memcpy(buffer, served.Bytes + open->Position, count);
  open->Position += count;
  return count;
}

int64_t FileSizeOf(PlatformHandle file) {
  test::OpenFile* open = test::Opened(file);
  // An empty served file reports 0, so -1 is left to mean a handle that is not open.
  return open == nullptr ? -1 : static_cast<int64_t>(test::gFiles[open->File].Size);
}

void CloseFile(PlatformHandle file) {
  test::OpenFile* open = test::Opened(file);
  if (open != nullptr) open->File = -1;
}

}  // namespace tavik
