// The POSIX command line: argv joined into the one string the engine parses.
#include "platform/posix/command_line.h"

#include <cstring>

#include "platform/platform.h"

namespace tavik {

namespace {

// Room for a long command line; words that would not fit are left off whole.
char gCommandLine[32768];

}  // namespace

void SetCommandLineWords(int argc, char** argv) {
  size_t length = 0;
  gCommandLine[0] = 0;
  for (int i = 0; i < argc; ++i) {
    const char* word = argv[i] != nullptr ? argv[i] : "";
    size_t wordLength = std::strlen(word);
    bool quote = wordLength == 0 || std::strpbrk(word, " \t") != nullptr;
    size_t needed = (i > 0 ? 1 : 0) + wordLength + (quote ? 2 : 0);
    if (length + needed + 1 > sizeof(gCommandLine)) break;
    if (i > 0) gCommandLine[length++] = ' ';
    if (quote) gCommandLine[length++] = '"';
    std::memcpy(gCommandLine + length, word, wordLength);
    length += wordLength;
    if (quote) gCommandLine[length++] = '"';
    gCommandLine[length] = 0;
  }
}

const char* CommandLineText() { return gCommandLine; }

}  // namespace tavik
