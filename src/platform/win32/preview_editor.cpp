// The editor's side of the preview link on Win32: a fresh named file mapping, the engine started with
// CreateProcessA and watched through its process handle.
#include "platform/preview_editor.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace tavik {

namespace {

// The handles of started children, by process id; an editor starts a few engines at most.
struct Child {
  DWORD Id;
  HANDLE Process;
};
Child gChildren[16];

Child* ChildOf(int32_t id) {
  for (Child& child : gChildren) {
    if (child.Process != nullptr && child.Id == static_cast<DWORD>(id)) return &child;
  }
  return nullptr;
}

void Forget(Child& child) {
  CloseHandle(child.Process);
  child = Child{};
}

}  // namespace

bool CreateEditorBlock(EditorBlock& block, uint32_t size) {
  static uint32_t serial = 0;
  block = EditorBlock{};
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::snprintf(block.Name, sizeof(block.Name), "tavik-preview-%lu-%u-%llx",
                  static_cast<unsigned long>(GetCurrentProcessId()), ++serial,
                  static_cast<unsigned long long>(SteadyNanoseconds() & 0xFFFFFFFFFFull));
    // Backed by the paging file; the default security lets only this user and the system in.
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, block.Name);
    if (mapping == nullptr) return false;
    // A mapping someone else made under the same name is never used.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
      CloseHandle(mapping);
      continue;
    }
    void* view = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, size);
    if (view == nullptr) {
      CloseHandle(mapping);
      return false;
    }
    block.Handle = reinterpret_cast<uintptr_t>(mapping);
    block.View = view;
    block.Size = size;
    return true;
  }
  block = EditorBlock{};
  return false;
}

// The name goes with the last handle: the engine's own view stays valid until it lets go.
void DestroyEditorBlock(EditorBlock& block) {
  if (block.View != nullptr) UnmapViewOfFile(block.View);
  if (block.Handle != 0) CloseHandle(reinterpret_cast<HANDLE>(block.Handle));
  block = EditorBlock{};
}

void RemoveBlockOnTermination(const EditorBlock*, const int32_t*) {}

// A mapping goes with its last handle: an ended editor leaves nothing to remove.
void RemoveStaleEditorBlocks() {}

uint32_t EditorProcessId() { return static_cast<uint32_t>(GetCurrentProcessId()); }

int32_t StartChildProcess(const char* program, const char* argument) {
  Child* slot = nullptr;
  for (Child& child : gChildren) {
    if (child.Process == nullptr) {
      slot = &child;
      break;
    }
  }
  if (slot == nullptr || program == nullptr || argument == nullptr) return 0;
  // The child parses one string: the program's name in quotes, then the argument, quoted when a space or tab
  // would otherwise end it early (a '"' cannot be carried at all; the caller refuses such an argument).
  const bool quote = argument[0] == 0 || std::strpbrk(argument, " \t") != nullptr;
  char commandLine[1024];
  int length =
      std::snprintf(commandLine, sizeof(commandLine), quote ? "\"%s\" \"%s\"" : "\"%s\" %s", program, argument);
  if (length < 0 || length >= static_cast<int>(sizeof(commandLine))) return 0;
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started = {};
  if (!CreateProcessA(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    return 0;
  }
  CloseHandle(started.hThread);
  slot->Id = started.dwProcessId;
  slot->Process = started.hProcess;
  return static_cast<int32_t>(started.dwProcessId);
}

bool ChildHasEnded(int32_t child, bool wait, int32_t& exitCode) {
  Child* known = ChildOf(child);
  if (known == nullptr) return true;
  if (WaitForSingleObject(known->Process, wait ? INFINITE : 0) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  exitCode = GetExitCodeProcess(known->Process, &code) ? static_cast<int32_t>(code) : -1;
  Forget(*known);
  return true;
}

void KillChild(int32_t child) {
  Child* known = ChildOf(child);
  if (known == nullptr) return;
  TerminateProcess(known->Process, 1);
  WaitForSingleObject(known->Process, INFINITE);
  Forget(*known);
}

uint64_t SteadyNanoseconds() {
  LARGE_INTEGER now;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  uint64_t counts = static_cast<uint64_t>(now.QuadPart);
  uint64_t rate = static_cast<uint64_t>(frequency.QuadPart);
  // Whole seconds and the rest apart, so that the product cannot overflow.
  return counts / rate * 1000000000ull + counts % rate * 1000000000ull / rate;
}

void SleepMicroseconds(uint32_t microseconds) { Sleep((microseconds + 999u) / 1000u); }

}  // namespace tavik
