// Reports which of the engine's keys a backend sees down, for the key-map check shared by the Linux and the
// Windows build: it opens a small window through the platform layer and prints a line each time the set changes.
//   key_probe --table              the rows of the shared table, one "code xkey" a line
//   key_probe [--misreport CODE]   the window; with --misreport, CODE is reported one higher (the check's own test)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "key_map_table.h"
#include "platform/platform.h"

namespace {

using tavik::test::kKeyMapTable;

bool SeenBefore(size_t row) {
  for (size_t earlier = 0; earlier < row; ++earlier) {
    if (kKeyMapTable[earlier].VirtualKey == kKeyMapTable[row].VirtualKey) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int32_t misreport = -1;
  bool table = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--table") == 0) table = true;
    if (std::strcmp(argv[i], "--misreport") == 0 && i + 1 < argc) misreport = std::strtol(argv[++i], nullptr, 0);
  }
  if (table) {
    for (const tavik::test::KeyMapRow& row : kKeyMapTable) std::printf("0x%02X %s\n", row.VirtualKey, row.XKey);
    for (const char* key : tavik::test::kUnusedXKeys) std::printf("none %s\n", key);
    return 0;
  }
  tavik::PlatformHandle window = tavik::CreateGameWindow("TavikKeyProbeWndClass", "tavik key probe", 100, 50, 320, 240);
  if (window == 0) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  char last[512] = "";
  for (;;) {
    tavik::WindowMessage message;
    while (tavik::TakeWindowMessage(message)) {
      if (message == tavik::WindowMessage::Quit) return 0;
      if (message == tavik::WindowMessage::Destroy) tavik::PostQuit();
    }
    char line[512];
    int length = std::snprintf(line, sizeof(line), "keys focused=%d", tavik::ForegroundWindow() == window ? 1 : 0);
    for (size_t row = 0; row < sizeof(kKeyMapTable) / sizeof(kKeyMapTable[0]); ++row) {
      int32_t code = kKeyMapTable[row].VirtualKey;
      if (SeenBefore(row) || !tavik::KeyIsDown(code)) continue;
      length += std::snprintf(line + length, sizeof(line) - static_cast<size_t>(length), " 0x%02X",
                              code == misreport ? code + 1 : code);
    }
    if (std::strcmp(line, last) != 0) {
      std::printf("%s\n", line);
      std::fflush(stdout);
      std::strcpy(last, line);
    }
    tavik::SleepMilliseconds(5);
  }
}
