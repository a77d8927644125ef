// The options' own lines of project.tavikproj: read at start beside the other settings, and written back by the
// options screen with every other line of the file kept byte for byte.
#pragma once

#include "core/world_state.h"

namespace tavik {

inline constexpr char kProjectFilePath[] = "project.tavikproj";

// Reads the lines the options screen writes (MouseInvert=, AlwaysRun=, FullScreen=, Language=, Bind.ACTION=) from
// the whole file; a line that cannot be read leaves its setting as it is.
void ReadOptionLines(WorldState& w);
// The file's text with the options' lines set to the world's settings: each own line that is there takes the new
// value in place, one that is missing is added at the end when its setting differs from the default. Returns the
// length made in out, or -1 when the file is too long to rewrite.
int32_t RewriteProjectText(const WorldState& w, const char* in, uint32_t inLength, char* out, uint32_t capacity);
// Reads the file (a missing one is empty), rewrites it and writes it whole through the output writer; false with the
// reason when it cannot.
bool WriteProjectFile(WorldState& w, char (&reason)[192]);

}  // namespace tavik
