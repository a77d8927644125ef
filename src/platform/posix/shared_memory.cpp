// POSIX shared memory and process watch: the editor's named block and a pidfd on the editor process.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace tavik {

namespace {

// Handles are descriptors plus one, so that 0 stays "none".
PlatformHandle FromDescriptor(int fd) { return fd < 0 ? 0 : static_cast<PlatformHandle>(fd) + 1; }
int ToDescriptor(PlatformHandle handle) { return static_cast<int>(handle) - 1; }

// Room for "/" and the longest name the system keeps for a shared-memory object.
constexpr size_t kMaxBlockName = 255;

// The engine's one mapped block, for the fault guard: an editor may cut the object short while it is mapped, and a
// touch past the new end raises SIGBUS. The guard turns that into the preview's failure exit with a line saying
// why, where the default action would kill the engine without a word.
struct MappedBlock {
  uintptr_t Start = 0;
  uintptr_t End = 0;
  char Message[kMaxBlockName + 160] = {};
  size_t MessageLength = 0;
  char Name[kMaxBlockName + 2] = {};
};
MappedBlock gMapped;

void OnBusError(int signal, siginfo_t* info, void*) {
  auto address = reinterpret_cast<uintptr_t>(info->si_addr);
  if (address >= gMapped.Start && address < gMapped.End) {
    // Only async-signal-safe calls here.
    ssize_t ignored = write(2, gMapped.Message, gMapped.MessageLength);
    (void)ignored;
    _exit(2);
  }
  // Not the block's fault: the default action, as if no guard were there.
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void GuardMappedBlock(void* view, uint32_t size) {
  gMapped.Start = reinterpret_cast<uintptr_t>(view);
  gMapped.End = gMapped.Start + size;
  int length = std::snprintf(gMapped.Message, sizeof(gMapped.Message),
                             "tavik: the preview block %s was cut shorter than %u bytes while in use; ending with "
                             "exit code 2\n",
                             gMapped.Name, size);
  gMapped.MessageLength = length > 0 ? static_cast<size_t>(length) : 0;
  struct sigaction action = {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
}

void SayBlockInUse(const char* path) {
  std::fprintf(stderr, "tavik: the preview block %s is in use by another engine; ending with exit code 2\n", path);
  std::fflush(stderr);
}

}  // namespace

PlatformHandle OpenSharedBlock(const char* name) {
  if (name == nullptr) return 0;
  size_t length = std::strlen(name);
  // "/NAME" is the one portable form: an empty name or a second '/' would name something else or nothing.
  if (length == 0 || length > kMaxBlockName || std::strchr(name, '/') != nullptr) return 0;
  char path[kMaxBlockName + 2];
  path[0] = '/';
  std::memcpy(path + 1, name, length + 1);
  // Without O_CREAT the engine can only attach to a block the editor made; shm_open sets close-on-exec itself.
  int fd = shm_open(path, O_RDWR, 0);
  if (fd < 0) return 0;
  // One engine per block: two would both answer the editor's requests and write the frame at once. The lock
  // belongs to this open object and goes with the process, however it ends; editors never take it, and the
  // block's layout knows nothing of it.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) SayBlockInUse(path);
    close(fd);
    return 0;
  }
  std::memcpy(gMapped.Name, path, length + 2);
  return FromDescriptor(fd);
}

void* MapSharedBlock(PlatformHandle block, uint32_t size) {
  if (block == 0 || size == 0) return nullptr;
  struct stat info;
  // Pages past the object's end raise SIGBUS when touched, so a short block is refused before mapping.
  if (fstat(ToDescriptor(block), &info) != 0 || info.st_size < static_cast<off_t>(size)) return nullptr;
  void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, ToDescriptor(block), 0);
  if (view == MAP_FAILED) return nullptr;
  GuardMappedBlock(view, size);
  return view;
}

void UnmapSharedBlock(void* view, uint32_t size) {
  if (view == nullptr) return;
  if (reinterpret_cast<uintptr_t>(view) == gMapped.Start) gMapped.Start = gMapped.End = 0;
  munmap(view, size);
}

void CloseSharedBlock(PlatformHandle block) {
  if (block != 0) close(ToDescriptor(block));
}

void RemoveSharedBlockName(PlatformHandle block) {
  if (block != 0 && gMapped.Name[0] == '/') shm_unlink(gMapped.Name);
}

PlatformHandle WatchProcess(uint32_t processId) {
  // Ids above the largest pid_t are negative as pid_t and would mean a process group to the kernel.
  if (processId == 0 || processId > 0x7FFFFFFFu) return 0;
  // A pidfd follows this one process even if its id is reused later; it is close-on-exec from the start.
  long fd = syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0);
  return fd < 0 ? 0 : FromDescriptor(static_cast<int>(fd));
}

bool ProcessHasEnded(PlatformHandle process) {
  if (process == 0) return true;
  pollfd watch = {ToDescriptor(process), POLLIN, 0};
  // The pidfd turns readable when the process ends, zombie or reaped.
  return poll(&watch, 1, 0) > 0 && (watch.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void CloseProcessWatch(PlatformHandle process) {
  if (process != 0) close(ToDescriptor(process));
}

uint32_t ExchangeSharedWord(uint32_t* word, uint32_t value) {
  return std::atomic_ref<uint32_t>(*word).exchange(value, std::memory_order_seq_cst);
}

}  // namespace tavik
