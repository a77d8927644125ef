// For the tools (never the engine): reading an input file whole, regular files only, without blocking, at most a
// given size.
#pragma once

#include <cstdint>
#include <string>

namespace tavik {

enum class InputFileResult : int32_t {
  Read = 0,
  CannotOpen,      // missing, or a name the system refuses
  Denied,          // there, but not ours to read (permissions)
  InUse,           // another program holds it open and shares it with nobody (a Windows sharing violation)
  NotRegularFile,  // a folder, pipe, socket or device: turned away without waiting on it
  TooLarge,        // more than the limit, judged by the size on record and again while reading
  CannotRead,
};

// Reads the regular file at path (the system's own path, no separator conversion), at most limit bytes, into
// bytes; bytes is empty unless the result is Read.
InputFileResult ReadInputFile(const char* path, uint64_t limit, std::string& bytes);

}  // namespace tavik
