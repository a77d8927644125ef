// The options' own lines of project.tavikproj: read at start beside the other settings, and written back by the
// options screen with every other line of the file kept byte for byte.
#pragma once

#include "core/world_state.h"

namespace tavik {

inline constexpr char kProjectFilePath[] = "project.tavikproj";

// The numbers of the first MouseSpeed= and Volume= lines of the whole file, -1 where there is none or it cannot be
// read. The start-up reading takes them only where the file's first 1023 bytes, where it looks first, hold none.
struct OptionLineNumbers {
  int32_t MouseSpeed = -1;
  int32_t Volume = -1;
};

// Reads the lines the options screen writes (MouseInvert=, AlwaysRun=, FullScreen=, Language=, Bind.ACTION=) from
// the whole file; a line that cannot be read leaves its setting as it is.
OptionLineNumbers ReadOptionLines(WorldState& w);
// The file's text with the options' lines set to the world's settings: each own line that is there takes the new
// value in place, one that is missing is added at the end when its setting differs from the default. Returns the
// length made in out, or -1 when the file is too long to rewrite.
int32_t RewriteProjectText(const WorldState& w, const char* in, uint32_t inLength, char* out, uint32_t capacity);
// Reads the file (a missing one is empty), rewrites it and writes it whole through the output writer; false with the
// reason when it cannot.
bool WriteProjectFile(WorldState& w, char (&reason)[192]);

}  // namespace tavik
