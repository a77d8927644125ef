// Holds a file the way another program may: written, then kept open and shared with nobody until standard input
// ends, so that the tools' cases meet a sharing violation on it. With --short it prints a file's 8.3 name instead.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--short") == 0) {
    char name[MAX_PATH] = {};
    const DWORD length = GetShortPathNameA(argv[2], name, sizeof(name));
    if (length == 0 || length >= sizeof(name)) return 1;
    std::printf("%s\n", name);
    return 0;
  }
  if (argc != 2) return 2;
  HANDLE file =
      CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD put = 0;
  if (!WriteFile(file, "held", 4, &put, nullptr) || put != 4) return 1;
  std::printf("held\n");
  std::fflush(stdout);
  char buffer[64];
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof(buffer), &got, nullptr) && got > 0) {
  }
  CloseHandle(file);
  return 0;
}
