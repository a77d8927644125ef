// The web backend's window: the page's canvas, the frame copied onto it as it is (the page's style shows it larger,
// each pixel a square block), the page's title, and the end of the game.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/platform.h"
#include "platform/web/web_backend.h"

namespace tavik {

namespace {

constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 240;

bool gWindowOpen = false;
bool gQuitPosted = false;
bool gPresented = false;
// Whether the passes come with a timer (the picture at rest) rather than with the animation frames.
bool gTimedPasses = false;
// The canvas's pixels in its own byte order (red, green, blue, alpha). The canvas holds the frame at its own size;
// the browser enlarges it without smoothing (image-rendering: pixelated), which costs the page nothing a frame.
uint32_t gCanvasPixels[kFrameWidth * kFrameHeight];

// 0x00RRGGBB to the bytes red, green, blue, 255 as one little-endian word.
uint32_t CanvasPixelOf(uint32_t pixel) {
  return 0xFF000000u | ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
}

}  // namespace

// The client size is the native window's; the canvas takes the frame's, and the page sizes it on the screen.
PlatformHandle CreateGameWindow(const char*, const char* title, int32_t, int32_t, int32_t, int32_t) {
  if (gWindowOpen) return web::kCanvasWindow;
  // The page places the canvas; the class name and position mean nothing in a page.
  int32_t hasCanvas = EM_ASM_INT(
      {
        const canvas = Module.canvas;
        if (!canvas) return 0;
        canvas.width = $1;
        canvas.height = $2;
        document.title = UTF8ToString($0);
        return 1;
      },
      title, kFrameWidth, kFrameHeight);
  if (hasCanvas == 0) return 0;
  web::ListenForInput();
  gWindowOpen = true;
  return web::kCanvasWindow;
}

PlatformHandle AcquireDrawingContext(PlatformHandle window) { return window; }

void ReleaseDrawingContext(PlatformHandle, PlatformHandle) {}

// A page has no window messages: closing the tab ends the page with the game. Only the posted quit comes back.
bool TakeWindowMessage(WindowMessage& message) {
  if (gQuitPosted) {
    gQuitPosted = false;
    message = WindowMessage::Quit;
    return true;
  }
  message = WindowMessage::None;
  return false;
}

void PostQuit() { gQuitPosted = true; }

PlatformHandle ForegroundWindow() { return gWindowOpen && web::CanvasHasFocus() ? web::kCanvasWindow : 0; }

// The canvas keeps what was put on it, whatever the page does around it: only the first picture is owed.
bool PictureNeedsRepaint(PlatformHandle context) { return context == web::kCanvasWindow && !gPresented; }

// The canvas fills the screen (the page's style fits it at 4:3 with black bars) and back. Browsers allow it only
// within a moment of the player's key, which the engine's call follows in the same animation frame.
void ToggleFullScreen(PlatformHandle window) {
  if (window != web::kCanvasWindow) return;
  EM_ASM({
    if (Module.tavikToggleFullScreen) Module.tavikToggleFullScreen();
  });
}

// A page must not block: the next pass is the wait, and input arrives in between. A pass that showed nothing new
// cannot show anything before the next tick, so the next pass comes with a timer at that tick instead of with the
// next animation frame: a page at rest then asks the browser for no painting at all. The next picture sent brings
// the animation frames back, so that a moving picture keeps to the display's rhythm.
void WaitForWindowInput(uint32_t milliseconds) {
  if (emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, milliseconds < 1 ? 1 : static_cast<int>(milliseconds)) ==
      0) {
    gTimedPasses = true;
  }
}

void PresentPicture(PlatformHandle context, const uint32_t* pixels) {
  if (context != web::kCanvasWindow || pixels == nullptr) return;
  gPresented = true;
  if (gTimedPasses && emscripten_set_main_loop_timing(EM_TIMING_RAF, 1) == 0) gTimedPasses = false;
  for (int32_t i = 0; i < kFrameWidth * kFrameHeight; ++i) gCanvasPixels[i] = CanvasPixelOf(pixels[i]);
  EM_ASM({ Module.tavikPresent($0, $1, $2); }, gCanvasPixels, kFrameWidth, kFrameHeight);
}

namespace web {

// The page's requestAnimationFrame; with the simulated endless loop the call unwinds instead of returning.
void RunEachAnimationFrame(void (*pass)()) {
  emscripten_set_main_loop(pass, 0, 1);
  __builtin_unreachable();
}

}  // namespace web

void ExitProcessWith(int32_t code) {
  emscripten_cancel_main_loop();
  web::StopListening();
  web::SilenceSound();
  // The page's onExit hears the code and says on the page that the game has ended.
  emscripten_force_exit(code);
}

}  // namespace tavik
