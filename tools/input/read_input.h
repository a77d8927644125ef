// Reading a tool's input files whole: regular files only, never blocking, never past a stated size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavik::input {

// The most each kind of input may hold. A level text is a few tens of kilobytes and a level file at most about
// 12 KiB; a PNG image for a texture is far below its limit; a key script of a whole campaign is a few kilobytes.
inline constexpr size_t kLevelTextLimit = size_t{1} << 20;   // 1 MiB
inline constexpr size_t kLevelFileLimit = size_t{64} << 10;  // 64 KiB
inline constexpr size_t kPngFileLimit = size_t{16} << 20;    // 16 MiB
inline constexpr size_t kKeyScriptLimit = size_t{4} << 20;   // 4 MiB

// Reads the regular file at path, at most limit bytes, into bytes. A pipe, device or folder is refused without
// waiting on it, and so is a file of more than limit bytes (what names the kind of file, for the reason). False
// with the reason in plain words, ready to follow "PATH: ".
bool ReadWholeFile(const std::string& path, size_t limit, const char* what, std::string& bytes, std::string& reason);

// More of why a file that the engine's own loader could not open stays shut, to follow the loader's words: "" unless
// another program holds it without sharing (a Windows sharing violation) or it is not ours to read.
std::string WhyNotOpened(const std::string& path);

// Whether a file name ends with ending (written in lower case), its letters in any case: ".txt", ".TXT", ".Txt".
bool EndsWithNoCase(std::string_view name, std::string_view ending);

// A limit in plain words: "1 MiB", "64 KiB", "1000 bytes".
std::string SizeInWords(size_t bytes);

}  // namespace tavik::input
