// The editor's side of the preview link on POSIX: shm_open with O_EXCL, posix_spawn and waitpid; the test-play's
// folder and child.
#include "platform/preview_editor.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Makes a shared-memory block for the engine to open by name, and runs the engine as a child
// process. The block's descriptor is closed once the memory is mapped, so from then on the name
// and the view are all that is held, and destroying the block gives up both. The signal handler
// works from its own copy of the name and a pointer to the caller's child id, set up beforehand. A
// child stays a zombie until ChildHasEnded or KillChild collects it.
extern char** environ;

namespace tavik {

namespace {

void PathOf(const EditorBlock& block, char (&path)[sizeof(EditorBlock::Name) + 1]) {
  std::snprintf(path, sizeof(path), "/%s", block.Name);
}

// What a termination signal cleans up: the block's name, made once, and where the child's id is kept. The block
// may be named before it is made; CreateEditorBlock then fills in the name.
char gGuardedPath[sizeof(EditorBlock::Name) + 1];
volatile sig_atomic_t gGuarding = 0;
const EditorBlock* volatile gGuardedBlock = nullptr;
const int32_t* volatile gGuardedChild = nullptr;

// The signals that end the process with the block guarded, held back while a block comes into being so that none
// falls between its name appearing and the guard knowing it.
sigset_t TerminationSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  sigaddset(&signals, SIGINT);
  return signals;
}

void OnTermination(int signal) {
  if (gGuarding != 0) {
    shm_unlink(gGuardedPath);
    const int32_t* child = gGuardedChild;
    // Zero or a negative id would make kill signal a whole process group. The id is read when the
    // signal arrives, so the caller's variable must outlive the guard.
    if (child != nullptr && *child > 0) kill(*child, SIGKILL);
  }
  // Then the signal's own end, so that whoever sent it sees the process killed by it.
  ::signal(signal, SIG_DFL);
  // The signal is blocked while its handler runs, so this one takes effect on return.
  raise(signal);
}

}  // namespace

namespace {

bool MakeBlock(EditorBlock& block, uint32_t size) {
  static uint32_t serial = 0;
  block = EditorBlock{};
  int fd = -1;
  char path[sizeof(block.Name) + 1];
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    std::snprintf(block.Name, sizeof(block.Name), "tavik-preview-%d-%u-%llx", static_cast<int>(getpid()), ++serial,
                  static_cast<unsigned long long>(SteadyNanoseconds() & 0xFFFFFFFFFFull));
    PathOf(block, path);
    // O_EXCL: a block someone else prepared under the same name is never used.
    fd = shm_open(path, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  void* view = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(size)) == 0) {
    view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  close(fd);
  if (view == MAP_FAILED) {
    shm_unlink(path);
    return false;
  }
  block.Handle = 1;
  block.View = view;
  block.Size = size;
  return true;
}

}  // namespace

bool CreateEditorBlock(EditorBlock& block, uint32_t size) {
  const sigset_t signals = TerminationSignals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &signals, &previous);
  const bool made = MakeBlock(block, size);
  if (made && gGuardedBlock == &block) {
    PathOf(block, gGuardedPath);
    gGuarding = 1;
  }
  // A signal that came meanwhile is taken here, with the guard in place.
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return made;
}

void DestroyEditorBlock(EditorBlock& block) {
  // Its name is going, and whoever holds the child's id may be gone soon after.
  if (gGuardedBlock == &block) RemoveBlockOnTermination(nullptr, nullptr);
  if (block.View != nullptr) munmap(block.View, block.Size);
  if (block.Handle != 0) {
    char path[sizeof(block.Name) + 1];
    PathOf(block, path);
    shm_unlink(path);
  }
  block = EditorBlock{};
}

void RemoveBlockOnTermination(const EditorBlock* block, const int32_t* child) {
  gGuarding = 0;
  gGuardedBlock = block;
  if (block == nullptr) return;
  gGuardedChild = child;
  if (block->Handle != 0) {
    PathOf(*block, gGuardedPath);
    gGuarding = 1;
  }
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action = {};
  action.sa_handler = OnTermination;
  sigemptyset(&action.sa_mask);
  const int signals[] = {SIGTERM, SIGHUP, SIGINT};
  for (int signal : signals) sigaction(signal, &action, nullptr);
}

void RemoveStaleEditorBlocks() {
  // The blocks are "tavik-preview-PID-SERIAL-STAMP" under /dev/shm, where Linux keeps POSIX shared memory. A
  // block whose editor process no longer runs has nobody left to remove it; one whose id was taken by a new
  // process is kept, which errs on the safe side.
  DIR* folder = opendir("/dev/shm");
  if (folder == nullptr) return;
  const char prefix[] = "tavik-preview-";
  while (const struct dirent* entry = readdir(folder)) {
    if (std::strncmp(entry->d_name, prefix, sizeof(prefix) - 1) != 0) continue;
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name + sizeof(prefix) - 1, &end, 10);
    if (pid <= 0 || end == nullptr || *end != '-' || pid == static_cast<long>(getpid())) continue;
    struct stat st;
    if (fstatat(dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != getuid()) {
      continue;
    }
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      char path[sizeof(entry->d_name) + 1];
      std::snprintf(path, sizeof(path), "/%s", entry->d_name);
      shm_unlink(path);
    }
  }
  closedir(folder);
}

uint32_t EditorProcessId() { return static_cast<uint32_t>(getpid()); }

namespace {

int32_t Spawn(const char* program, const char* argument, const posix_spawn_file_actions_t* actions) {
  char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program, actions, nullptr, argv, environ) != 0) return 0;
  return static_cast<int32_t>(pid);
}

}  // namespace

int32_t StartChildProcess(const char* program, const char* argument) { return Spawn(program, argument, nullptr); }

std::string MakeTemporaryFolder(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

int32_t StartChildProcessIn(const char* program, const char* argument, const char* folder, const char* errorFile) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return 0;
  // The folder is changed to in the child, after the error file is opened: a relative errorFile is the caller's.
  int32_t child = 0;
  if (posix_spawn_file_actions_addopen(&actions, 2, errorFile, O_WRONLY | O_CREAT | O_TRUNC, 0600) == 0 &&
      posix_spawn_file_actions_addchdir_np(&actions, folder) == 0) {
    child = Spawn(program, argument, &actions);
  }
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

void StopChild(int32_t child) {
  if (child <= 0) return;
  kill(child, SIGTERM);
  int32_t ignored = 0;
  ChildHasEnded(child, true, ignored);
}

bool ChildHasEnded(int32_t child, bool wait, int32_t& exitCode) {
  if (child <= 0) return true;
  int status = 0;
  pid_t got;
  do {
    got = waitpid(child, &status, wait ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return false;
  // Exit code 2 gives 2 and SIGKILL gives -9; asking again after the child was collected gives -1.
  exitCode = -1;
  if (got > 0 && WIFEXITED(status)) exitCode = WEXITSTATUS(status);
  if (got > 0 && WIFSIGNALED(status)) exitCode = -WTERMSIG(status);
  return true;
}

void KillChild(int32_t child) {
  if (child <= 0) return;
  kill(child, SIGKILL);
  int32_t ignored = 0;
  ChildHasEnded(child, true, ignored);
}

uint64_t SteadyNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

void SleepMicroseconds(uint32_t microseconds) { usleep(microseconds); }

}  // namespace tavik
