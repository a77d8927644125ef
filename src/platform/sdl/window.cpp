// The SDL backend's window: creation, the message drain, the scaled presentation and the end of the process.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace tavik {

namespace {

constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 240;
constexpr int32_t kScale = 4;
constexpr int32_t kTargetWidth = kFrameWidth * kScale;
constexpr int32_t kTargetHeight = kFrameHeight * kScale;

SDL_Window* gWindow = nullptr;
// The frame as an SDL surface, for window surfaces whose pixel format is not plain 32-bit RGB.
SDL_Surface* gStaging = nullptr;
bool gQuitPosted = false;
// SDL reports one close as a window event and again as a quit event; the engine wants one Destroy.
bool gDestroyReported = false;
// One scaled row, copied four times into the window surface.
uint32_t gScaledRow[kTargetWidth];

PlatformHandle HandleOf(SDL_Window* window) { return reinterpret_cast<PlatformHandle>(window); }

// Drivers that draw into memory only are used when the user names one in SDL_VIDEODRIVER, never by fallback.
bool ShowsWindows(const char* driver) {
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  if (chosen != nullptr && chosen[0] != '\0') return true;
  if (driver == nullptr) return false;
  return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0 &&
         std::strcmp(driver, "evdev") != 0;
}

bool IsCloseEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) return true;
  return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE;
}

// Nearest-neighbour 4x copy straight into a 32-bit surface, clipped to what the surface holds.
void CopyScaled(SDL_Surface* surface, const uint32_t* pixels, uint32_t alpha) {
  int32_t width = surface->w < kTargetWidth ? surface->w : kTargetWidth;
  int32_t height = surface->h < kTargetHeight ? surface->h : kTargetHeight;
  auto* base = static_cast<uint8_t*>(surface->pixels);
  for (int32_t sourceY = 0; sourceY * kScale < height; ++sourceY) {
    const uint32_t* source = pixels + sourceY * kFrameWidth;
    for (int32_t x = 0; x < width; ++x) gScaledRow[x] = source[x / kScale] | alpha;
    for (int32_t y = sourceY * kScale; y < sourceY * kScale + kScale && y < height; ++y) {
      std::memcpy(base + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch), gScaledRow,
                  static_cast<size_t>(width) * sizeof(uint32_t));
    }
  }
}

// Any other format: let SDL convert and stretch; its stretch samples the nearest pixel.
void BlitScaled(SDL_Surface* surface, const uint32_t* pixels) {
  if (gStaging == nullptr) {
    gStaging = SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32, SDL_PIXELFORMAT_RGB888);
    if (gStaging == nullptr) return;
  }
  if (SDL_LockSurface(gStaging) != 0) return;
  for (int32_t y = 0; y < kFrameHeight; ++y) {
    std::memcpy(static_cast<uint8_t*>(gStaging->pixels) + static_cast<size_t>(y) * static_cast<size_t>(gStaging->pitch),
                pixels + y * kFrameWidth, kFrameWidth * sizeof(uint32_t));
  }
  SDL_UnlockSurface(gStaging);
  SDL_Rect target{0, 0, kTargetWidth, kTargetHeight};
  SDL_BlitScaled(gStaging, nullptr, surface, &target);
}

}  // namespace

namespace sdl {

SDL_Window* GameWindow() { return gWindow; }

}  // namespace sdl

PlatformHandle CreateGameWindow(const char* className, const char* title, int32_t x, int32_t y, int32_t clientWidth,
                                int32_t clientHeight) {
  if (gWindow != nullptr) return HandleOf(gWindow);
  // The class name becomes the X11 WM_CLASS; a value the user set in the environment wins.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", className, 0);
  SDL_SetHint("SDL_VIDEO_X11_WMCLASS", className);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", className, 0);
  // SDL's accelerated window framebuffer destroys the first X window and makes another when the surface is
  // first asked for, and its software GL costs a core and a dozen threads; the plain X image path keeps one window.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "tavik: cannot open the display: %s\n", SDL_GetError());
    return 0;
  }
  if (!ShowsWindows(SDL_GetCurrentVideoDriver())) {
    // Without a display SDL falls back to drivers that draw nowhere; a player who did not ask for one sees nothing.
    std::fprintf(stderr, "tavik: cannot open the display: no display to show a window on (DISPLAY is not set?)\n");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
  }
  // Resizable like an overlapped window; the picture keeps its fixed rectangle whatever the size.
  gWindow = SDL_CreateWindow(title, x, y, clientWidth, clientHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (gWindow == nullptr) {
    std::fprintf(stderr, "tavik: cannot create the window: %s\n", SDL_GetError());
    return 0;
  }
  return HandleOf(gWindow);
}

// The window surface can change with the window's size, so the context is the window itself.
PlatformHandle AcquireDrawingContext(PlatformHandle window) { return window; }

void ReleaseDrawingContext(PlatformHandle, PlatformHandle) {
  if (gStaging != nullptr) {
    SDL_FreeSurface(gStaging);
    gStaging = nullptr;
  }
}

bool TakeWindowMessage(WindowMessage& message) {
  if (gQuitPosted) {
    gQuitPosted = false;
    message = WindowMessage::Quit;
    return true;
  }
  SDL_Event event;
  if (gWindow == nullptr || SDL_PollEvent(&event) == 0) {
    message = WindowMessage::None;
    return false;
  }
  message = WindowMessage::Other;
  if (IsCloseEvent(event) && !gDestroyReported) {
    gDestroyReported = true;
    message = WindowMessage::Destroy;
  }
  return true;
}

void PostQuit() { gQuitPosted = true; }

PlatformHandle ForegroundWindow() {
  if (gWindow == nullptr) return 0;
  // Key and focus state only change while events are pumped; sampling asks this first, so pump here.
  SDL_PumpEvents();
  SDL_Window* focus = SDL_GetKeyboardFocus();
  return focus != nullptr && focus == gWindow ? HandleOf(focus) : 0;
}

void PresentPicture(PlatformHandle context, const uint32_t* pixels) {
  if (context == 0 || context != HandleOf(gWindow) || pixels == nullptr) return;
  SDL_Surface* surface = SDL_GetWindowSurface(gWindow);
  if (surface == nullptr) return;
  uint32_t format = surface->format->format;
  bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
  if (direct) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    CopyScaled(surface, pixels, format == SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000u : 0u);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    BlitScaled(surface, pixels);
  }
  // Only the fixed rectangle is painted; a larger window keeps whatever lies outside it.
  SDL_Rect painted{0, 0, surface->w < kTargetWidth ? surface->w : kTargetWidth,
                   surface->h < kTargetHeight ? surface->h : kTargetHeight};
  if (painted.w > 0 && painted.h > 0) SDL_UpdateWindowSurfaceRects(gWindow, &painted, 1);
}

void ExitProcessWith(int32_t code) {
  if (gStaging != nullptr) SDL_FreeSurface(gStaging);
  gStaging = nullptr;
  // The audio device goes with the process. Closing it first would play out what the device still holds and wait
  // for the sound thread, which may be in the middle of loading a long file: the end would come that much later.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  std::exit(code);
}

}  // namespace tavik
