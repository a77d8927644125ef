// Counts every heap allocation of the process while armed: global operator new in all its forms and the C allocators.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavik::test {

struct AllocationCount {
  int64_t Calls;
  size_t FirstSize;  // the size asked for by the first counted call
};

void ArmAllocationCounter();
// Stops counting and returns what was counted since arming.
AllocationCount DisarmAllocationCounter();

}  // namespace tavik::test
