// The POSIX command line: argv joined into the one string the engine parses.
#pragma once

namespace tavik {

// Joins argv with single spaces, quoting a word that is empty or holds a space or tab. Call once at entry.
void SetCommandLineWords(int argc, char** argv);

}  // namespace tavik
