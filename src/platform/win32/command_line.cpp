// The Win32 command line: the one string the process was started with, program name first, never re-joined.
#include <windows.h>

#include "platform/platform.h"

namespace tavik {

const char* CommandLineText() {
  const char* text = GetCommandLineA();
  return text != nullptr ? text : "";
}

}  // namespace tavik
