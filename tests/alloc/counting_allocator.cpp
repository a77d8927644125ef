// Counts every heap allocation of the process while armed: global operator new in all its forms and the C allocators.
// The C allocators are reached through the linker's --wrap, so calls from the engine's static libraries count too.
#include "counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

extern "C" {
// Puts a counter in front of the heap, so a test can arm it, run some code and read how many
// allocations were asked for. The linker sends the program's malloc calls to __wrap_malloc and
// resolves __real_malloc to the C library's own, and likewise for the other four. Each hook passes
// the size to Count and then goes straight to a __real_ function, so a single new is not counted a
// second time as a malloc. The armed flag and the two counters are atomics shared by all threads.
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* pointer, size_t size);
void* __real_aligned_alloc(size_t alignment, size_t size);
int __real_posix_memalign(void** out, size_t alignment, size_t size);
}

namespace {

std::atomic<bool> gArmed{false};
std::atomic<int64_t> gCalls{0};
std::atomic<size_t> gFirstSize{0};

// Runs inside every hook, so it must not allocate itself.
void Count(size_t size) {
  if (!gArmed.load(std::memory_order_relaxed)) return;
  // fetch_add returns the old value, so only the call that found 0 stores its size: after requests
  // of 24 and 40 bytes gCalls is 2 and gFirstSize stays 24.
  if (gCalls.fetch_add(1) == 0) gFirstSize.store(size);
}

void* AllocateOrDie(size_t size) {
  // malloc(0) may return null, which would look like a failure here, and operator new must give a
  // real pointer even for size 0.
  void* pointer = __real_malloc(size == 0 ? 1 : size);
  if (pointer == nullptr) std::abort();
  return pointer;
}

void* AllocateAlignedOrDie(size_t size, std::align_val_t alignment) {
  void* pointer = nullptr;
  if (__real_posix_memalign(&pointer, static_cast<size_t>(alignment), size == 0 ? 1 : size) != 0) std::abort();
  return pointer;
}

}  // namespace

namespace tavik::test {

void ArmAllocationCounter() {
  gCalls.store(0);
  gFirstSize.store(0);
  // Armed last, so the zeroing cannot wipe out a call already counted.
  gArmed.store(true);
}

AllocationCount DisarmAllocationCounter() {
  gArmed.store(false);
  return {gCalls.load(), gFirstSize.load()};
}

}  // namespace tavik::test

extern "C" {
void* __wrap_malloc(size_t size) {
  Count(size);
  return __real_malloc(size);
}
void* __wrap_calloc(size_t count, size_t size) {
  // The product only feeds the report; the real calloc still gets both factors.
  Count(count * size);
  return __real_calloc(count, size);
}
void* __wrap_realloc(void* pointer, size_t size) {
  // Records the whole new size, not the growth: taking a block from 80 to 100 bytes counts one
  // call of 100.
  Count(size);
  return __real_realloc(pointer, size);
}
void* __wrap_aligned_alloc(size_t alignment, size_t size) {
  Count(size);
  return __real_aligned_alloc(alignment, size);
}
int __wrap_posix_memalign(void** out, size_t alignment, size_t size) {
  Count(size);
  return __real_posix_memalign(out, alignment, size);
}
}

void* operator new(size_t size) {
  Count(size);
  return AllocateOrDie(size);
}
void* operator new[](size_t size) {
  Count(size);
  return AllocateOrDie(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  Count(size);
  // The nothrow forms skip AllocateOrDie, because their callers expect null on failure.
  return __real_malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  Count(size);
  return __real_malloc(size == 0 ? 1 : size);
}
void* operator new(size_t size, std::align_val_t alignment) {
  Count(size);
  return AllocateAlignedOrDie(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
  Count(size);
  return AllocateAlignedOrDie(size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  Count(size);
  void* pointer = nullptr;
  return __real_posix_memalign(&pointer, static_cast<size_t>(alignment), size == 0 ? 1 : size) == 0 ? pointer : nullptr;
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  Count(size);
  void* pointer = nullptr;
  return __real_posix_memalign(&pointer, static_cast<size_t>(alignment), size == 0 ? 1 : size) == 0 ? pointer : nullptr;
}

// Every delete can end in free, because each operator new above takes its memory from malloc or
// posix_memalign. Frees are not counted.
void operator delete(void* pointer) noexcept { std::free(pointer); }
void operator delete[](void* pointer) noexcept { std::free(pointer); }
void operator delete(void* pointer, size_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, size_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { std::free(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, size_t, std::align_val_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, size_t, std::align_val_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { std::free(pointer); }
