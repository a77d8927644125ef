// The web backend's keys alone, for the key-map case of tests/web/run.js: the page presses each key of the shared
// table and asks which of the engine's codes are down.
#include <emscripten.h>

#include "key_map_table.h"
#include "platform/platform.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE int key_probe_rows() {
  return static_cast<int>(sizeof(tavik::test::kKeyMapTable) / sizeof(tavik::test::kKeyMapTable[0]));
}
EMSCRIPTEN_KEEPALIVE int key_probe_code(int row) { return tavik::test::kKeyMapTable[row].VirtualKey; }
EMSCRIPTEN_KEEPALIVE const char* key_probe_x_key(int row) { return tavik::test::kKeyMapTable[row].XKey; }
EMSCRIPTEN_KEEPALIVE int key_probe_unused_count() {
  return static_cast<int>(sizeof(tavik::test::kUnusedXKeys) / sizeof(tavik::test::kUnusedXKeys[0]));
}
EMSCRIPTEN_KEEPALIVE const char* key_probe_unused(int index) { return tavik::test::kUnusedXKeys[index]; }
EMSCRIPTEN_KEEPALIVE int key_probe_down(int virtualKey) { return tavik::KeyIsDown(virtualKey) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int key_probe_in_front() { return tavik::ForegroundWindow() != 0 ? 1 : 0; }

}  // extern "C"

int main() {
  // The canvas becomes the window: the backend listens to it from here on.
  tavik::CreateGameWindow("TavikEngine3DWndClass", "key probe", 0, 0, 1280, 960);
  emscripten_exit_with_live_runtime();
}
