// A browser has no named shared memory and no other processes: the preview link cannot attach here.
#include "platform/platform.h"

namespace tavik {

PlatformHandle OpenSharedBlock(const char*) { return 0; }
void* MapSharedBlock(PlatformHandle, uint32_t) { return nullptr; }
void UnmapSharedBlock(void*, uint32_t) {}
void CloseSharedBlock(PlatformHandle) {}
void RemoveSharedBlockName(PlatformHandle) {}
PlatformHandle WatchProcess(uint32_t) { return 0; }
bool ProcessHasEnded(PlatformHandle) { return true; }
void CloseProcessWatch(PlatformHandle) {}

// One thread and no other process: a plain exchange is the whole of it.
uint32_t ExchangeSharedWord(uint32_t* word, uint32_t value) {
  uint32_t previous = *word;
  *word = value;
  return previous;
}

}  // namespace tavik
