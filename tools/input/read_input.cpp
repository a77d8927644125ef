// Reading a tool's input files whole: regular files only, never blocking, never past a stated size.
#include "input/read_input.h"

#include "platform/input_files.h"

namespace tavik::input {

// Wraps the platform's ReadInputFile and turns its result into words that can follow a path.
// ReadWholeFile does the reading and gives a reason for each failure. WhyNotOpened only probes a
// file, and speaks up for two of the results. SizeInWords words the limit in the too-large reason.
std::string SizeInWords(size_t bytes) {
  // Units are used for exact multiples only, so that a stated limit is never rounded: 65536 gives
  // "64 KiB", 1536 gives "1536 bytes", and 0 falls through to "0 bytes".
  if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (size_t{1} << 10) && bytes % (size_t{1} << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// Only name is folded, and only its ASCII letters, so an ending with a capital in it never
// matches.
bool EndsWithNoCase(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  for (size_t i = 0; i < ending.size(); ++i) {
    char c = name[name.size() - ending.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    if (c != ending[i]) return false;
  }
  return true;
}

std::string WhyNotOpened(const std::string& path) {
  // A limit of 0 reads nothing of a file that opens: only the open is judged.
  std::string nothing;
  switch (ReadInputFile(path.c_str(), 0, nothing)) {
    case InputFileResult::Denied:
      return ": access is denied";
    case InputFileResult::InUse:
      return ": another program has it open and shares it with nobody (a sharing violation)";
    default:
      return "";
  }
}

bool ReadWholeFile(const std::string& path, size_t limit, const char* what, std::string& bytes, std::string& reason) {
  switch (ReadInputFile(path.c_str(), limit, bytes)) {
    case InputFileResult::Read:
      return true;
    case InputFileResult::CannotOpen:
      reason = "cannot be opened";
      return false;
    case InputFileResult::Denied:
      reason = "cannot be opened: access is denied";
      return false;
    case InputFileResult::InUse:
      reason = "cannot be opened: another program has it open and shares it with nobody (a sharing violation)";
      return false;
    case InputFileResult::NotRegularFile:
      reason = "is not a regular file (a folder, pipe or device); only files are read";
      return false;
    case InputFileResult::TooLarge:
      reason = "is larger than " + SizeInWords(limit) + ", the most " + what + " may hold";
      return false;
    // Leaves the switch for the general reason below, which also serves any result not listed
    // here.
    case InputFileResult::CannotRead:
      break;
  }
  reason = "cannot be read";
  return false;
}

}  // namespace tavik::input
