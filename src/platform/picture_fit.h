// Where the 320 by 240 picture goes in a window of any size, and how large the window starts on a small desktop.
// Shared by the backends that scale the picture themselves; integers only.
#pragma once

#include <cstdint>

namespace tavik {

inline constexpr int32_t kPictureWidth = 320;
inline constexpr int32_t kPictureHeight = 240;
inline constexpr int32_t kPictureStartScale = 4;

struct PictureRect {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Scale = 0;  // the whole multiple, or 0 when the picture is shrunk below its own size
};

// The picture's rectangle in a client area of width by height: the largest whole multiple of 320 by 240 that fits,
// centred, the rest black bars; a client smaller than 320 by 240 gets the largest 4:3 rectangle that fits, sampled
// by nearest pixel. A whole multiple keeps every pixel a square block of the same size. Nothing for an empty area.
constexpr PictureRect FitPicture(int32_t width, int32_t height) {
  PictureRect rect;
  if (width <= 0 || height <= 0) return rect;
  const int32_t across = width / kPictureWidth;
  const int32_t down = height / kPictureHeight;
  const int32_t scale = across < down ? across : down;
  if (scale >= 1) {
    rect.Scale = scale;
    rect.Width = kPictureWidth * scale;
    rect.Height = kPictureHeight * scale;
  } else if (static_cast<int64_t>(width) * 3 <= static_cast<int64_t>(height) * 4) {
    rect.Width = width;
    rect.Height = width * 3 / 4;
  } else {
    rect.Height = height;
    rect.Width = height * 4 / 3;
  }
  if (rect.Width <= 0 || rect.Height <= 0) return PictureRect{};
  rect.X = (width - rect.Width) / 2;
  rect.Y = (height - rect.Height) / 2;
  return rect;
}

// The whole multiple of 320 by 240 that the window's client area starts at: 4 (1280 by 960) when the window with its
// frame (frameWidth, frameHeight: what the frame adds to the client area) fits the desktop's work area, else the
// largest multiple that does, and never below 1.
constexpr int32_t StartingScale(int32_t workWidth, int32_t workHeight, int32_t frameWidth, int32_t frameHeight) {
  for (int32_t scale = kPictureStartScale; scale > 1; --scale) {
    if (kPictureWidth * scale + frameWidth <= workWidth && kPictureHeight * scale + frameHeight <= workHeight) {
      return scale;
    }
  }
  return 1;
}

}  // namespace tavik
