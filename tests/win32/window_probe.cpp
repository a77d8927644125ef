// Reports the engine's window as Windows sees it, for the e2e driver under wine: class, title, outer rectangle and
// client area. Finds the window by its class name; exit code 1 when there is none.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  const char* className = argc > 1 ? argv[1] : "TavikEngine3DWndClass";
  HWND window = FindWindowA(className, nullptr);
  if (window == nullptr) {
    std::printf("no window of class %s\n", className);
    return 1;
  }
  char foundClass[256] = {};
  char title[256] = {};
  GetClassNameA(window, foundClass, sizeof(foundClass));
  GetWindowTextA(window, title, sizeof(title));
  RECT outer = {};
  GetWindowRect(window, &outer);
  RECT client = {};
  GetClientRect(window, &client);
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  std::printf("class=%s\ntitle=%s\nstyle=0x%08lX\nwindow=%ld,%ld\nclient=%ld,%ld,%ld,%ld\n", foundClass, title,
              static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE)), outer.left, outer.top, origin.x, origin.y,
              client.right - client.left, client.bottom - client.top);
  return 0;
}
