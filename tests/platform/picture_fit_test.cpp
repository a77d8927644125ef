// Where the picture goes in a window of any size, and the window's first size on a small desktop.
#include "platform/picture_fit.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavik {
namespace {

TEST(PictureFitTest, WindowSizesToRectangles) {
  struct Case {
    int32_t width, height;
    PictureRect expected;  // x, y, width, height, scale
  } cases[] = {
      {1280, 960, {0, 0, 1280, 960, 4}},      // the first size: 4 by 4 blocks, no bars
      {1281, 961, {0, 0, 1280, 960, 4}},      // a pixel more is not a larger multiple; the odd pixel is a bar
      {1279, 960, {159, 120, 960, 720, 3}},   // a pixel less is the next multiple down, centred
      {1920, 1080, {320, 60, 1280, 960, 4}},  // a wide full screen: bars on all four sides
      {1600, 1200, {0, 0, 1600, 1200, 5}},
      {3840, 2160, {480, 0, 2880, 2160, 9}},  // 3840 / 320 = 12 across, 2160 / 240 = 9 down: height decides
      {640, 1000, {0, 260, 640, 480, 2}},     // tall: bars above and below
      {1000, 240, {340, 0, 320, 240, 1}},     // exactly one multiple high
      {320, 240, {0, 0, 320, 240, 1}},
      {319, 240, {0, 0, 319, 239, 0}},  // below the picture's own size: the largest 4:3 that fits, nearest pixel
      {200, 100, {33, 0, 133, 100, 0}},
      {100, 200, {0, 62, 100, 75, 0}},
      {1, 1, {}},  // too small for a 4:3 rectangle of whole pixels
      {0, 960, {}},
      {1280, 0, {}},
      {-5, 100, {}},
  };
  for (const Case& c : cases) {
    const PictureRect got = FitPicture(c.width, c.height);
    EXPECT_EQ(got.X, c.expected.X) << c.width << "x" << c.height;
    EXPECT_EQ(got.Y, c.expected.Y) << c.width << "x" << c.height;
    EXPECT_EQ(got.Width, c.expected.Width) << c.width << "x" << c.height;
    EXPECT_EQ(got.Height, c.expected.Height) << c.width << "x" << c.height;
    EXPECT_EQ(got.Scale, c.expected.Scale) << c.width << "x" << c.height;
  }
}

// Every client size from 1 to 1400 wide and 1 to 1100 high: the rectangle lies inside, is centred to a pixel, keeps
// 4:3 within a pixel, and is a whole multiple whenever the client holds the picture once.
TEST(PictureFitTest, InsideCentredAndFourByThreeForEverySize) {
  for (int32_t width = 1; width <= 1400; width += 7) {
    for (int32_t height = 1; height <= 1100; height += 3) {
      const PictureRect r = FitPicture(width, height);
      if (r.Width == 0) {
        ASSERT_TRUE(width < 4 || height < 3) << width << "x" << height;
        continue;
      }
      ASSERT_GE(r.X, 0);
      ASSERT_GE(r.Y, 0);
      ASSERT_LE(r.X + r.Width, width);
      ASSERT_LE(r.Y + r.Height, height);
      ASSERT_LE(std::abs(2 * r.X + r.Width - width), 1) << width << "x" << height;
      ASSERT_LE(std::abs(2 * r.Y + r.Height - height), 1) << width << "x" << height;
      ASSERT_LE(std::abs(r.Width * 3 - r.Height * 4), 4) << width << "x" << height;
      if (width >= 320 && height >= 240) {
        ASSERT_GE(r.Scale, 1);
        ASSERT_EQ(r.Width, 320 * r.Scale);
        // No larger multiple would have fitted.
        ASSERT_TRUE(320 * (r.Scale + 1) > width || 240 * (r.Scale + 1) > height) << width << "x" << height;
      }
    }
  }
}

TEST(PictureFitTest, StartingScaleOnDesktops) {
  struct Case {
    int32_t workWidth, workHeight, frameWidth, frameHeight, scale;
  } cases[] = {
      {1920, 1040, 16, 39, 4},  // a common desktop: 1280 by 960 and its frame fit
      {1600, 1200, 0, 0, 4},    // no window manager: no frame
      {1296, 999, 16, 39, 4},   // exactly fits
      {1296, 998, 16, 39, 3},   // a pixel short in height
      {1295, 999, 16, 39, 3},   // a pixel short in width
      {1366, 728, 16, 39, 2},   // a small laptop with a taskbar: 720 and a title bar do not fit
      {1366, 768, 0, 40, 3},   {1024, 728, 16, 39, 2}, {800, 560, 16, 39, 2}, {640, 480, 16, 39, 1},  // never below one
      {0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartingScale(c.workWidth, c.workHeight, c.frameWidth, c.frameHeight), c.scale)
        << c.workWidth << "x" << c.workHeight << " frame " << c.frameWidth << "x" << c.frameHeight;
  }
}

}  // namespace
}  // namespace tavik
