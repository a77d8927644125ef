// The F12 screenshot: a 32-bit top-down BMP of the framebuffer.
#pragma once

#include "core/render_state.h"

namespace tavik {

inline constexpr int32_t kScreenshotHeaderSize = 54;
inline constexpr int32_t kScreenshotFileSize = 307254;
extern const uint8_t kScreenshotHeader[kScreenshotHeaderSize];
void SaveScreenshot(const FrameBuffer& frame);

}  // namespace tavik
