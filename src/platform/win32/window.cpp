// The Win32 window: class registration, one overlapped window, the non-blocking message drain, the device
// context, the StretchDIBits copy of the frame fitted to the client area, full screen, the held mouse, the
// foreground test and the end of the process.
#include <windows.h>

#include "platform/picture_fit.h"
#include "platform/platform.h"
#include "platform/win32/mouse_button.h"

namespace tavik {

namespace {

HWND gWindow = nullptr;
// Set by the window procedure when WM_DESTROY arrives; the next drain reports it once.
bool gDestroyPending = false;
// The client area lost its picture (painted over, resized, full screen switched): the next one goes out whole.
bool gRepaint = true;
// Full screen: the window's own style and placement to go back to.
bool gFullScreen = false;
LONG gWindowedStyle = 0;
WINDOWPLACEMENT gWindowedPlacement = {};
bool gMouseHeld = false;
// A picture shrunk below its own size, sampled here as on every system (StretchDIBits rounds its own way).
uint32_t gShrunk[kPictureWidth * kPictureHeight];

LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    gDestroyPending = true;
    return 0;
  }
  if (message == WM_PAINT || message == WM_SIZE) gRepaint = true;
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) NoteLeftButtonPress();
  // Alt+Enter switches full screen (the shell polls it); without this the default procedure beeps at it.
  if (message == WM_SYSCHAR && wParam == VK_RETURN) return 0;
  // No painting of our own: WM_PAINT is validated by the default procedure, the picture comes with each frame.
  return DefWindowProcA(window, message, wParam, lParam);
}

// The frame as a top-down 32-bit DIB: height negative, no colour table.
BITMAPINFO FrameBitmapInfo(int32_t width = kPictureWidth, int32_t height = kPictureHeight) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The client area's centre in screen coordinates, and the client area itself.
POINT ClientCentre(RECT& screenClient) {
  GetClientRect(gWindow, &screenClient);
  POINT corners[2] = {{screenClient.left, screenClient.top}, {screenClient.right, screenClient.bottom}};
  MapWindowPoints(gWindow, nullptr, corners, 2);
  screenClient = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return {(corners[0].x + corners[1].x) / 2, (corners[0].y + corners[1].y) / 2};
}

void PaintBars(HDC context, const RECT& client, const PictureRect& rect) {
  const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT bars[4] = {{0, 0, client.right, rect.Y},
                        {0, rect.Y + rect.Height, client.right, client.bottom},
                        {0, rect.Y, rect.X, rect.Y + rect.Height},
                        {rect.X + rect.Width, rect.Y, client.right, rect.Y + rect.Height}};
  for (const RECT& bar : bars) {
    if (bar.right > bar.left && bar.bottom > bar.top) FillRect(context, &bar, black);
  }
}

}  // namespace

PlatformHandle CreateGameWindow(const char* className, const char* title, int32_t x, int32_t y, int32_t clientWidth,
                                int32_t clientHeight) {
  if (gWindow != nullptr) return reinterpret_cast<PlatformHandle>(gWindow);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof(WNDCLASSEXA);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = GameWindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.lpszClassName = className;
  if (RegisterClassExA(&windowClass) == 0) return 0;

  // A work area too small for the window at 1280 by 960 gets the largest whole multiple of the picture that fits.
  RECT frame = {0, 0, 0, 0};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  RECT work = {};
  if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) && work.right > work.left && work.bottom > work.top) {
    const int32_t scale = StartingScale(work.right - work.left, work.bottom - work.top, frame.right - frame.left,
                                        frame.bottom - frame.top);
    if (scale < kPictureStartScale) {
      clientWidth = kPictureWidth * scale;
      clientHeight = kPictureHeight * scale;
      x = work.left + (work.right - work.left - clientWidth - (frame.right - frame.left)) / 2;
      y = work.top + (work.bottom - work.top - clientHeight - (frame.bottom - frame.top)) / 2;
    }
  }
  RECT outer = {0, 0, clientWidth, clientHeight};
  AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
  gWindow = CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, x, y, outer.right - outer.left,
                            outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
  if (gWindow == nullptr) return 0;
  ShowWindow(gWindow, SW_SHOWNORMAL);
  UpdateWindow(gWindow);
  return reinterpret_cast<PlatformHandle>(gWindow);
}

PlatformHandle AcquireDrawingContext(PlatformHandle window) {
  HDC context = GetDC(reinterpret_cast<HWND>(window));
  // Whole pixels, never rows blended with AND, should a copy ever shrink.
  if (context != nullptr) SetStretchBltMode(context, COLORONCOLOR);
  return reinterpret_cast<PlatformHandle>(context);
}

void ReleaseDrawingContext(PlatformHandle window, PlatformHandle context) {
  if (context != 0) ReleaseDC(reinterpret_cast<HWND>(window), reinterpret_cast<HDC>(context));
}

bool TakeWindowMessage(WindowMessage& message) {
  if (!gDestroyPending) {
    MSG pending;
    // Sent messages (a close from the window manager among them) are dispatched inside PeekMessageA itself, so
    // a destroy can arrive even when it finds nothing posted.
    if (PeekMessageA(&pending, nullptr, 0, 0, PM_REMOVE)) {
      if (pending.message == WM_QUIT) {
        message = WindowMessage::Quit;
        return true;
      }
      TranslateMessage(&pending);
      DispatchMessageA(&pending);
      if (!gDestroyPending) {
        message = WindowMessage::Other;
        return true;
      }
    } else if (!gDestroyPending) {
      message = WindowMessage::None;
      return false;
    }
  }
  gDestroyPending = false;
  message = WindowMessage::Destroy;
  return true;
}

void PostQuit() { PostQuitMessage(0); }

PlatformHandle ForegroundWindow() { return reinterpret_cast<PlatformHandle>(GetForegroundWindow()); }

void WaitForWindowInput(uint32_t milliseconds) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT);
}

// Into the rectangle FitPicture gives for the client area; the bars are painted only when the area lost its picture.
void PresentPicture(PlatformHandle context, const uint32_t* pixels) {
  if (context == 0 || pixels == nullptr || gWindow == nullptr) return;
  static const BITMAPINFO kInfo = FrameBitmapInfo();
  RECT client = {};
  GetClientRect(gWindow, &client);
  const PictureRect rect = FitPicture(client.right, client.bottom);
  HDC dc = reinterpret_cast<HDC>(context);
  if (gRepaint) PaintBars(dc, client, rect);
  gRepaint = false;
  if (rect.Width <= 0) return;
  if (rect.Scale == 0) {
    for (int32_t y = 0; y < rect.Height; ++y) {
      const uint32_t* source = pixels + (y * kPictureHeight / rect.Height) * kPictureWidth;
      for (int32_t x = 0; x < rect.Width; ++x) gShrunk[y * rect.Width + x] = source[x * kPictureWidth / rect.Width];
    }
    const BITMAPINFO shrunk = FrameBitmapInfo(rect.Width, rect.Height);
    StretchDIBits(dc, rect.X, rect.Y, rect.Width, rect.Height, 0, 0, rect.Width, rect.Height, gShrunk, &shrunk,
                  DIB_RGB_COLORS, SRCCOPY);
    return;
  }
  StretchDIBits(dc, rect.X, rect.Y, rect.Width, rect.Height, 0, 0, kPictureWidth, kPictureHeight, pixels, &kInfo,
                DIB_RGB_COLORS, SRCCOPY);
}

bool PictureNeedsRepaint(PlatformHandle context) { return context != 0 && gRepaint; }

// The window's own full-screen style: a popup over the whole monitor, back to the overlapped window and its place.
void ToggleFullScreen(PlatformHandle window) {
  HWND hwnd = reinterpret_cast<HWND>(window);
  if (hwnd == nullptr || hwnd != gWindow) return;
  if (!gFullScreen) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    gWindowedPlacement.length = sizeof(gWindowedPlacement);
    if (!GetWindowPlacement(hwnd, &gWindowedPlacement) ||
        !GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
      return;
    }
    gWindowedStyle = GetWindowLongA(hwnd, GWL_STYLE);
    SetWindowLongA(hwnd, GWL_STYLE, (gWindowedStyle & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
    const RECT& area = monitor.rcMonitor;
    SetWindowPos(hwnd, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    gFullScreen = true;
  } else {
    SetWindowLongA(hwnd, GWL_STYLE, gWindowedStyle);
    SetWindowPlacement(hwnd, &gWindowedPlacement);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    gFullScreen = false;
  }
  gRepaint = true;
}

// Held: hidden, kept inside the client area and brought back to its centre after every reading, so that each
// reading is the motion since the last.
bool HoldMouse(PlatformHandle window, bool hold) {
  if (window == 0 || reinterpret_cast<HWND>(window) != gWindow) return false;
  if (hold == gMouseHeld) return true;
  if (hold) {
    RECT area = {};
    const POINT centre = ClientCentre(area);
    ClipCursor(&area);
    SetCursorPos(centre.x, centre.y);
    ShowCursor(FALSE);
  } else {
    ClipCursor(nullptr);
    ShowCursor(TRUE);
  }
  gMouseHeld = hold;
  return true;
}

int32_t TakeMouseMotion() {
  if (!gMouseHeld) return 0;
  RECT area = {};
  const POINT centre = ClientCentre(area);
  POINT now = {};
  if (!GetCursorPos(&now)) return 0;
  // The client area may have moved or grown (full screen): keep the pointer inside the one it has now.
  ClipCursor(&area);
  SetCursorPos(centre.x, centre.y);
  return now.x - centre.x;
}

void ExitProcessWith(int32_t code) { ExitProcess(static_cast<UINT>(code)); }

}  // namespace tavik
