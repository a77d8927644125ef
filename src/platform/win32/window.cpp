// The Win32 window: class registration, one overlapped window, the non-blocking message drain, the device
// context, the 4x StretchDIBits copy of the frame, the foreground test and the end of the process.
#include <windows.h>

#include "platform/platform.h"

namespace tavik {

namespace {

constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 240;
constexpr int32_t kTargetWidth = 1280;
constexpr int32_t kTargetHeight = 960;

HWND gWindow = nullptr;
// Set by the window procedure when WM_DESTROY arrives; the next drain reports it once.
bool gDestroyPending = false;

LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    gDestroyPending = true;
    return 0;
  }
  // No painting of our own: WM_PAINT is validated by the default procedure, the picture comes with each frame.
  return DefWindowProcA(window, message, wParam, lParam);
}

// The frame as a top-down 32-bit DIB: height negative, no colour table.
BITMAPINFO FrameBitmapInfo() {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kFrameWidth;
  info.bmiHeader.biHeight = -kFrameHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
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
  return reinterpret_cast<PlatformHandle>(GetDC(reinterpret_cast<HWND>(window)));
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

// Always the fixed rectangle: a larger client area keeps what lies outside it, a smaller one shows its top left.
void PresentPicture(PlatformHandle context, const uint32_t* pixels) {
  if (context == 0 || pixels == nullptr) return;
  static const BITMAPINFO kInfo = FrameBitmapInfo();
  StretchDIBits(reinterpret_cast<HDC>(context), 0, 0, kTargetWidth, kTargetHeight, 0, 0, kFrameWidth, kFrameHeight,
                pixels, &kInfo, DIB_RGB_COLORS, SRCCOPY);
}

void ExitProcessWith(int32_t code) { ExitProcess(static_cast<UINT>(code)); }

}  // namespace tavik
