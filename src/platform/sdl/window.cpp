// The SDL backend's window: creation, the message drain, the scaled presentation and the end of the process.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/picture_fit.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace tavik {

namespace {

// The widest client area a row buffer is kept for; a wider one is drawn only this wide.
constexpr int32_t kMaxRowWidth = 8192;

SDL_Window* gWindow = nullptr;
// The frame as an SDL surface, for window surfaces whose pixel format is not plain 32-bit RGB.
SDL_Surface* gStaging = nullptr;
bool gQuitPosted = false;
// SDL reports one close as a window event and again as a quit event; the engine wants one Destroy.
bool gDestroyReported = false;
// The window lost what it showed (uncovered, resized, full screen switched): the next picture goes out whole.
bool gRepaint = true;
// The surface size the bars were last painted for.
int32_t gPaintedWidth = 0;
int32_t gPaintedHeight = 0;
// One scaled row, copied into as many rows of the window surface as the scale asks for.
uint32_t gScaledRow[kMaxRowWidth];
bool gMouseHeld = false;
// Full screen, and the window's place and size to go back to.
bool gFullScreen = false;
SDL_Rect gWindowed{};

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

// Events after which the window no longer shows the last picture.
bool LosesPicture(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT) return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      return true;
    default:
      return false;
  }
}

// One source row as the scaled row: each pixel repeated scale times. From four copies on, each pixel is one or
// two 16-byte stores of its value (the second overlapping the first when the scale is not a multiple of four).
void ScaleRow(const uint32_t* source, int32_t scale, uint32_t alpha, uint32_t* out) {
  if (scale == 1) {
    for (int32_t x = 0; x < kPictureWidth; ++x) out[x] = source[x] | alpha;
    return;
  }
#if defined(__SSE2__)
  if (scale >= 4) {
    for (int32_t x = 0; x < kPictureWidth; ++x) {
      const __m128i four = _mm_set1_epi32(static_cast<int32_t>(source[x] | alpha));
      uint32_t* block = out + x * scale;
      for (int32_t i = 0; i + 4 <= scale; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(block + i), four);
      if (scale % 4 != 0) _mm_storeu_si128(reinterpret_cast<__m128i*>(block + scale - 4), four);
    }
    return;
  }
#endif
  for (int32_t x = 0; x < kPictureWidth; ++x) {
    const uint32_t value = source[x] | alpha;
    for (int32_t i = 0; i < scale; ++i) out[x * scale + i] = value;
  }
}

uint32_t* SurfaceRow(SDL_Surface* surface, int32_t y, int32_t x) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                     static_cast<size_t>(y) * static_cast<size_t>(surface->pitch)) +
         x;
}

// Nearest-neighbour copy into the fitted rectangle of a 32-bit surface: whole multiples row by row, a picture
// shrunk below its own size pixel by pixel.
void CopyScaled(SDL_Surface* surface, const PictureRect& rect, const uint32_t* pixels, uint32_t alpha) {
  if (rect.Width > kMaxRowWidth) return;
  if (rect.Scale == 0) {
    for (int32_t y = 0; y < rect.Height; ++y) {
      const uint32_t* source = pixels + (y * kPictureHeight / rect.Height) * kPictureWidth;
      uint32_t* row = SurfaceRow(surface, rect.Y + y, rect.X);
      for (int32_t x = 0; x < rect.Width; ++x) row[x] = source[x * kPictureWidth / rect.Width] | alpha;
    }
    return;
  }
  const size_t rowBytes = static_cast<size_t>(rect.Width) * sizeof(uint32_t);
  for (int32_t sourceY = 0; sourceY < kPictureHeight; ++sourceY) {
    ScaleRow(pixels + sourceY * kPictureWidth, rect.Scale, alpha, gScaledRow);
    for (int32_t i = 0; i < rect.Scale; ++i) {
      std::memcpy(SurfaceRow(surface, rect.Y + sourceY * rect.Scale + i, rect.X), gScaledRow, rowBytes);
    }
  }
}

// Any other format: let SDL convert and stretch; its stretch samples the nearest pixel.
void BlitScaled(SDL_Surface* surface, const PictureRect& rect, const uint32_t* pixels) {
  if (gStaging == nullptr) {
    gStaging = SDL_CreateRGBSurfaceWithFormat(0, kPictureWidth, kPictureHeight, 32, SDL_PIXELFORMAT_RGB888);
    if (gStaging == nullptr) return;
  }
  if (SDL_LockSurface(gStaging) != 0) return;
  for (int32_t y = 0; y < kPictureHeight; ++y) {
    std::memcpy(static_cast<uint8_t*>(gStaging->pixels) + static_cast<size_t>(y) * static_cast<size_t>(gStaging->pitch),
                pixels + y * kPictureWidth, kPictureWidth * sizeof(uint32_t));
  }
  SDL_UnlockSurface(gStaging);
  SDL_Rect target{rect.X, rect.Y, rect.Width, rect.Height};
  SDL_BlitScaled(gStaging, nullptr, surface, &target);
}

// The client size the window starts at: 1280 by 960, or on a desktop whose work area cannot hold that, the largest
// whole multiple of the picture that it can. What the window manager's frame adds is not known before the window
// exists; a title bar's height is allowed for.
int32_t StartingScaleOnDesktop(SDL_Rect& workArea) {
  constexpr int32_t kAssumedTitleBar = 40;
  if (SDL_GetDisplayUsableBounds(0, &workArea) != 0 || workArea.w <= 0 || workArea.h <= 0) {
    return kPictureStartScale;
  }
  return StartingScale(workArea.w, workArea.h, 0, kAssumedTitleBar);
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
  sdl::OpenPads();
  SDL_Rect workArea{};
  const int32_t scale = StartingScaleOnDesktop(workArea);
  if (scale < kPictureStartScale) {
    // A small desktop: the largest whole multiple that fits, placed inside the work area.
    clientWidth = kPictureWidth * scale;
    clientHeight = kPictureHeight * scale;
    x = workArea.x + (workArea.w - clientWidth) / 2;
    y = workArea.y + (workArea.h - clientHeight) / 2;
  }
  // Resizable like an overlapped window; the picture is fitted to whatever size it is given.
  gWindow = SDL_CreateWindow(title, x, y, clientWidth, clientHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (gWindow == nullptr) {
    std::fprintf(stderr, "tavik: cannot create the window: %s\n", SDL_GetError());
    return 0;
  }
  sdl::WatchMouseButton();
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
  if (LosesPicture(event)) gRepaint = true;
  if (IsCloseEvent(event) && !gDestroyReported) {
    gDestroyReported = true;
    message = WindowMessage::Destroy;
  }
  return true;
}

void PostQuit() { gQuitPosted = true; }

// Sleeps in short steps and looks for input after each. SDL's own blocking wait would do it with less work, but it
// wakes itself with messages sent through the window, and one of those can outlive the window at shut-down (an X
// error ends the program then). A step of a few milliseconds is far shorter than any key press.
void WaitForWindowInput(uint32_t milliseconds) {
  constexpr uint32_t kStep = 4;
  for (uint32_t slept = 0; slept < milliseconds;) {
    const uint32_t step = milliseconds - slept < kStep ? milliseconds - slept : kStep;
    SleepMilliseconds(step);
    slept += step;
    if (gWindow == nullptr) continue;
    SDL_PumpEvents();
    // The drain took every event before the pass; whatever is queued now is new, and is left for the next drain.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return;
  }
}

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
  const PictureRect rect = FitPicture(surface->w, surface->h);
  // The bars are painted when the size changes or the window lost its picture; after that only the picture is.
  const bool whole = gRepaint || surface->w != gPaintedWidth || surface->h != gPaintedHeight;
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (rect.Width > 0) {
    const uint32_t format = surface->format->format;
    const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (direct) {
      if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
      CopyScaled(surface, rect, pixels, format == SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000u : 0u);
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
      BlitScaled(surface, rect, pixels);
    }
  }
  if (whole) {
    if (SDL_UpdateWindowSurface(gWindow) != 0) return;
    gPaintedWidth = surface->w;
    gPaintedHeight = surface->h;
    gRepaint = false;
  } else if (rect.Width > 0) {
    SDL_Rect painted{rect.X, rect.Y, rect.Width, rect.Height};
    SDL_UpdateWindowSurfaceRects(gWindow, &painted, 1);
  }
}

bool PictureNeedsRepaint(PlatformHandle context) {
  if (context == 0 || context != HandleOf(gWindow)) return false;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(gWindow, &width, &height);
  return gRepaint || width != gPaintedWidth || height != gPaintedHeight;
}

// Full screen is the window itself without its frame, over the whole display, in the desktop's own mode: nothing
// changes the display, window managers take an undecorated display-sized window for a full-screen one, and it
// works without a window manager too (SDL's own full-screen state waits for one to act on it).
void ToggleFullScreen(PlatformHandle window) {
  if (window == 0 || window != HandleOf(gWindow)) return;
  if (!gFullScreen) {
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(gWindow), &display) != 0) return;
    SDL_GetWindowPosition(gWindow, &gWindowed.x, &gWindowed.y);
    SDL_GetWindowSize(gWindow, &gWindowed.w, &gWindowed.h);
    SDL_SetWindowBordered(gWindow, SDL_FALSE);
    SDL_SetWindowPosition(gWindow, display.x, display.y);
    SDL_SetWindowSize(gWindow, display.w, display.h);
    SDL_RaiseWindow(gWindow);
    gFullScreen = true;
  } else {
    SDL_SetWindowBordered(gWindow, SDL_TRUE);
    SDL_SetWindowSize(gWindow, gWindowed.w, gWindowed.h);
    SDL_SetWindowPosition(gWindow, gWindowed.x, gWindowed.y);
    gFullScreen = false;
  }
  gRepaint = true;
}

bool HoldMouse(PlatformHandle window, bool hold) {
  if (window == 0 || window != HandleOf(gWindow)) return false;
  if (hold == gMouseHeld) return true;
  if (SDL_SetRelativeMouseMode(hold ? SDL_TRUE : SDL_FALSE) != 0) return false;
  gMouseHeld = hold;
  // Motion gathered before the hold (or during it, once let go) turns nothing.
  SDL_GetRelativeMouseState(nullptr, nullptr);
  return true;
}

int32_t TakeMouseMotion() {
  if (!gMouseHeld) return 0;
  int dx = 0;
  SDL_GetRelativeMouseState(&dx, nullptr);
  return dx;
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
