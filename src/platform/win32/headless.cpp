// The Windows tools' backend beside files and clocks: the exit (headless/no_window.cpp has no window, keys or sound).
#include <windows.h>

#include <cstdio>

#include "platform/platform.h"

namespace tavik {

// ExitProcess skips the C runtime's exit handlers, so the tools' buffered output is flushed first.
void ExitProcessWith(int32_t code) {
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace tavik
