// The Win32 backend's XInput under the system it runs on: a library is found and loaded by name and called as the
// system calls it (stdcall, its own state record), and with no pad connected every pad key is up.
#include <gtest/gtest.h>

#include "core/pad_keys.h"
#include "platform/win32/win32_pad.h"

namespace tavik {
namespace {

TEST(XInputLoadTest, WithoutAPadEveryPadKeyIsUp) {
  for (int round = 0; round < 100; ++round) {
    for (int32_t key = kFirstPadKey; key <= kLastPadKey; ++key) EXPECT_FALSE(win32::PadKeyDown(key)) << key;
  }
  EXPECT_FALSE(win32::PadKeyDown(kLastPadKey + 1));
}

}  // namespace
}  // namespace tavik
