// How the HUD's panels look to a player, for the tests that check them in a frame: each adds its layer to a Look,
// top layer first, and says what it found wrong.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "screen_look.h"

namespace tavik::test {

inline ::testing::AssertionResult AllOf(std::initializer_list<::testing::AssertionResult> checks) {
  for (const ::testing::AssertionResult& r : checks) {
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

// A dark box over rows 16 to 29 framed in the toast's colour, its text in that colour 6 pixels in from the frame.
inline ::testing::AssertionResult ToastLooks(Look& see, int32_t x, int32_t width, const std::string& text,
                                             uint32_t colour) {
  return AllOf({see.Text(x + 6, 19, text, colour), see.Edge({x, 16, width, 14}, colour),
                see.Surface({x + 1, 17, width - 2, 12}, 0x101010)});
}

// The pause panel at (44, 50), 228 by 144, with its shadow 2 pixels down and right: a blue top line, the title
// on a lighter band, the five items at their rows, the first lit with a blue mark at its left, the last (leaving)
// in red under a rule.
inline ::testing::AssertionResult PauseMenuLooks(Look& see, const char* const (&texts)[6]) {
  return AllOf({see.Text(112, 61, texts[0], 0xDEDEDE), see.Text(60, 89, texts[1], 0xFFFFFF),
                see.Text(60, 109, texts[2], 0xCDCDCD), see.Text(60, 129, texts[3], 0xCDCDCD),
                see.Text(60, 149, texts[4], 0xCDCDCD), see.Text(60, 177, texts[5], 0xD99898),
                see.Surface({44, 50, 228, 2}, 0x2DA5E0), see.Surface({52, 84, 2, 18}, 0x2DA5E0),
                see.Surface({54, 84, 210, 18}, 0x353535), see.Surface({52, 166, 212, 1}, 0x3C3C3C),
                see.Surface({45, 53, 226, 24}, 0x292929), see.Edge({44, 50, 228, 144}, 0x3C3C3C),
                see.Surface({45, 51, 226, 142}, 0x202020), see.Surface({46, 52, 228, 144}, 0x0B0B0B)});
}

// The death banner: a dark red box framed in white across the middle of the view, its text in yellow.
inline ::testing::AssertionResult DeathBannerLooks(Look& see, const std::string& text) {
  return AllOf({see.Text(32, 114, text, 0xFFFF00), see.Edge({20, 95, 280, 50}, 0xFFFFFF),
                see.Surface({21, 96, 278, 48}, 0x880000)});
}

}  // namespace tavik::test
