// Win32 shared memory and process watch for the preview link: the editor's named file mapping, a SYNCHRONIZE
// handle on the editor process, and the interlocked exchange of the command word.
#include <windows.h>

#include <cstdio>

#include "platform/platform.h"

namespace tavik {

namespace {

// The engine's claim on its block: a named mutex beside the mapping, held while the engine runs and let go by
// Windows however the process ends. The block's layout knows nothing of it.
HANDLE gEngineClaim = nullptr;

}  // namespace

PlatformHandle OpenSharedBlock(const char* name) {
  if (name == nullptr || name[0] == 0) return 0;
  // Read and write access, not inherited; the engine never creates the mapping itself.
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name);
  if (mapping == nullptr) return 0;
  // One engine per block: a second would answer the same requests and write the same frame.
  char claimName[MAX_PATH + 32];
  std::snprintf(claimName, sizeof(claimName), "%s.tavik-engine", name);
  HANDLE claim = CreateMutexA(nullptr, FALSE, claimName);
  if (claim != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(claim);
    CloseHandle(mapping);
    return 0;
  }
  gEngineClaim = claim;
  return reinterpret_cast<PlatformHandle>(mapping);
}

// Windows refuses a view larger than the mapping, so a block shorter than size fails here and is never touched.
void* MapSharedBlock(PlatformHandle block, uint32_t size) {
  if (block == 0 || size == 0) return nullptr;
  return MapViewOfFile(reinterpret_cast<HANDLE>(block), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, size);
}

void UnmapSharedBlock(void* view, uint32_t) {
  if (view != nullptr) UnmapViewOfFile(view);
}

// A mapping goes with its last handle: there is no name to remove.
void RemoveSharedBlockName(PlatformHandle) {}

void CloseSharedBlock(PlatformHandle block) {
  if (block == 0) return;
  CloseHandle(reinterpret_cast<HANDLE>(block));
  if (gEngineClaim != nullptr) CloseHandle(gEngineClaim);
  gEngineClaim = nullptr;
}

PlatformHandle WatchProcess(uint32_t processId) {
  if (processId == 0) return 0;
  // The right to wait for the end and nothing else; the handle keeps the id from being reused while it is open.
  return reinterpret_cast<PlatformHandle>(OpenProcess(SYNCHRONIZE, FALSE, processId));
}

bool ProcessHasEnded(PlatformHandle process) {
  if (process == 0) return true;
  return WaitForSingleObject(reinterpret_cast<HANDLE>(process), 0) == WAIT_OBJECT_0;
}

void CloseProcessWatch(PlatformHandle process) {
  if (process != 0) CloseHandle(reinterpret_cast<HANDLE>(process));
}

uint32_t ExchangeSharedWord(uint32_t* word, uint32_t value) {
  return static_cast<uint32_t>(InterlockedExchange(reinterpret_cast<volatile LONG*>(word), static_cast<LONG>(value)));
}

}  // namespace tavik
