// POSIX files beyond the platform layer, for the Linux program's messages on standard error.
#pragma once

namespace tavik {

// Whether anything (a file, folder, pipe or device) is at this engine path ('\' as the separator); a refused
// open then means "not a file" rather than "missing".
bool SomethingIsAt(const char* path);

}  // namespace tavik
