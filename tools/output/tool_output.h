// What the tools write: whole files through the platform's one writer, outputs that are not their own inputs, and
// a standard output whose failure is an error.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tavik::tooloutput {

// The tools write straight to a device or pipe the user names (-o /dev/null checks without keeping anything), and
// flush each file to the disk before it replaces the old one.
inline constexpr uint32_t kToolOutput = kOutputStreams | kOutputDurable;

inline void SayCannotWrite(const std::string& path, const OutputFile& out) {
  std::fprintf(stderr, "%s: %s\n", path.c_str(), out.Reason[0] != 0 ? out.Reason : "cannot be written");
}

// The bytes as the file path, whole or not at all; false with the reason on standard error.
inline bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
  OutputFile out;
  const auto* bytes = static_cast<const uint8_t*>(data);
  bool ok = BeginOutputFile(out, path.c_str(), kToolOutput);
  // One write call takes at most 4 GiB; the files here are far smaller, but the loop keeps it true.
  for (size_t done = 0; ok && done < size;) {
    const uint32_t part = size - done > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(size - done);
    ok = WriteOutputBytes(out, bytes + done, part);
    done += part;
  }
  if (ok && FinishOutputFile(out)) return true;
  AbandonOutputFile(out);
  SayCannotWrite(path, out);
  return false;
}

// The outcome of a write that the engine's own loader judges first.
enum class Judged { Written, Refused, NotWritten };

// The engine's loaders read files by name, so the bytes are judged from a file on disk before they become the
// output: the output's own temporary file, or, for a device or pipe written straight, a scratch file in the
// system's temporary folder that is removed again. judge(path) says whether the file is accepted and reports its
// own refusal.
template <typename Judge>
Judged WriteJudged(const std::string& path, const std::vector<uint8_t>& bytes, Judge judge) {
  OutputFile out;
  if (!BeginOutputFile(out, path.c_str(), kToolOutput)) {
    SayCannotWrite(path, out);
    return Judged::NotWritten;
  }
  OutputFile scratch;
  OutputFile& disk = out.Straight ? scratch : out;
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  const std::string scratchName = ((error ? std::filesystem::path() : folder) / "tavik-check.tmp").string();
  if (out.Straight && !BeginOutputFile(scratch, scratchName.c_str(), 0)) {
    SayCannotWrite(scratchName, scratch);
    AbandonOutputFile(out);
    return Judged::NotWritten;
  }
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  bool ok = WriteOutputBytes(disk, bytes.data(), size);
  if (!ok) {
    SayCannotWrite(path, disk);
    AbandonOutputFile(scratch);
    AbandonOutputFile(out);
    return Judged::NotWritten;
  }
  const bool accepted = judge(disk.ScratchPath);
  AbandonOutputFile(scratch);
  if (!accepted) {
    AbandonOutputFile(out);
    return Judged::Refused;
  }
  if ((out.Straight && !WriteOutputBytes(out, bytes.data(), size)) || !FinishOutputFile(out)) {
    AbandonOutputFile(out);
    SayCannotWrite(path, out);
    return Judged::NotWritten;
  }
  return Judged::Written;
}

// True, with a line on standard error, when the output names the same file as one of the inputs (through hard or
// symbolic links too): writing it would destroy the input before it is read, or replace it unasked.
inline bool IsAnInput(const std::string& output, const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    if (!NamesSameFile(output.c_str(), input.c_str())) continue;
    if (output == input) {
      std::fprintf(stderr, "%s: is the input as well as the output; name another output file\n", output.c_str());
    } else {
      std::fprintf(stderr, "%s: is the same file as the input %s; name another output file\n", output.c_str(),
                   input.c_str());
    }
    return true;
  }
  return false;
}

// The exit status once standard output is flushed: what a failed write to it (a full disk, a closed pipe) turns
// into an error of its own rather than a silent loss.
inline int FinishStandardOutput(const char* tool, int status) {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
  std::fprintf(stderr, "%s: standard output cannot be written: %s\n", tool, std::strerror(errno));
  return status == 0 ? 1 : status;
}

}  // namespace tavik::tooloutput
