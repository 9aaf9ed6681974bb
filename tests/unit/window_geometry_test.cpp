// Where the game picture goes in a larger window, and how window points map back to game pixels.

#include <gtest/gtest.h>

#include "platform/window_geometry.h"

namespace mavelt {
namespace {

TEST(WindowGeometry, FitPicksSharpWholeFactorsOrSmoothScaling) {
  struct Case {
    int areaW, areaH, gameW, gameH;
    PictureRect expected;
  };
  const Case cases[] = {
      {640, 480, 640, 480, {0, 0, 640, 480, false}},        // exact
      {1920, 1080, 640, 480, {320, 60, 1280, 960, false}},  // 2x fills 89% of the fit
      {3840, 2160, 640, 480, {640, 120, 2560, 1920, false}},
      {1366, 768, 800, 600, {171, 0, 1024, 768, true}},  // 1x would waste a quarter
      {1920, 1080, 800, 600, {240, 0, 1440, 1080, true}},
      {320, 240, 640, 480, {0, 0, 320, 240, true}},  // smaller than the game
      {1000, 480, 640, 480, {180, 0, 640, 480, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.areaW << "x" << c.areaH << " " << c.gameW << "x" << c.gameH);
    PictureRect r = FitPicture(c.areaW, c.areaH, c.gameW, c.gameH);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
    EXPECT_EQ(r.smooth, c.expected.smooth);
  }
  EXPECT_EQ(FitPicture(0, 100, 640, 480).width, 0);
}

TEST(WindowGeometry, PointsMapToThePixelShownThereAndBarsClampToTheEdge) {
  const PictureRect smooth = FitPicture(1920, 1080, 800, 600);  // 1440x1080 at x 240
  const PictureRect sharp = FitPicture(1920, 1080, 640, 480);   // 1280x960 at (320, 60)
  int gx = 0, gy = 0;
  EXPECT_TRUE(WindowToGame(sharp, 640, 480, 320, 60, gx, gy));
  EXPECT_EQ(gx, 0);
  EXPECT_EQ(gy, 0);
  EXPECT_TRUE(WindowToGame(sharp, 640, 480, 321, 61, gx, gy));
  EXPECT_EQ(gx, 0);  // both window pixels of game pixel 0
  EXPECT_TRUE(WindowToGame(sharp, 640, 480, 1599, 1019, gx, gy));
  EXPECT_EQ(gx, 639);
  EXPECT_EQ(gy, 479);
  EXPECT_FALSE(WindowToGame(sharp, 640, 480, 100, 5, gx, gy));
  EXPECT_EQ(gx, 0);
  EXPECT_EQ(gy, 0);
  EXPECT_FALSE(WindowToGame(sharp, 640, 480, 1900, 1070, gx, gy));
  EXPECT_EQ(gx, 639);
  EXPECT_EQ(gy, 479);
  // Every game pixel's centre maps back to that pixel.
  for (const PictureRect& p : {smooth, sharp}) {
    int w = p.smooth ? 800 : 640, h = p.smooth ? 600 : 480;
    for (int x : {0, 1, w / 2, w - 1}) {
      for (int y : {0, 1, h / 3, h - 1}) {
        int wx = 0, wy = 0;
        GameToWindow(p, w, h, x, y, wx, wy);
        ASSERT_TRUE(WindowToGame(p, w, h, wx, wy, gx, gy));
        EXPECT_EQ(gx, x);
        EXPECT_EQ(gy, y);
      }
    }
  }
}

TEST(WindowGeometry, WindowScaleGrowsOnLargeOrDenseDesktopsButAlwaysFits) {
  EXPECT_EQ(WindowScale(1920, 1040, 640, 480, 24, 1), 1);
  EXPECT_EQ(WindowScale(3840, 2100, 640, 480, 24, 1), 2);
  EXPECT_EQ(WindowScale(2560, 1400, 640, 480, 24, 2), 2);  // dense
  EXPECT_EQ(WindowScale(2560, 1400, 800, 600, 24, 3), 2);  // 3x would not fit
  EXPECT_EQ(WindowScale(1024, 700, 800, 600, 24, 1), 1);   // never below 1
  EXPECT_EQ(WindowScale(3840, 2100, 0, 0, 24, 2), 1);
  // Small screens are shown at least 640 wide when the desktop has room.
  EXPECT_EQ(WindowScale(1920, 1040, 320, 240, 24, 1), 2);
  EXPECT_EQ(WindowScale(1920, 1040, 400, 300, 24, 1), 2);
  EXPECT_EQ(WindowScale(600, 460, 320, 240, 24, 1), 1);
  EXPECT_EQ(ChromeScale(1920, 1), 1);
  EXPECT_EQ(ChromeScale(3840, 1), 2);
  EXPECT_EQ(ChromeScale(1920, 2), 2);
}

TEST(WindowGeometry, CentringHalvesEachSize) {
  int left = 0, top = 0;
  CentredClient(1920, 1080, 640, 480, left, top);
  EXPECT_EQ(left, 640);
  EXPECT_EQ(top, 300);
  CentredClient(1366, 768, 801, 601, left, top);
  EXPECT_EQ(left, 683 - 400);
  EXPECT_EQ(top, 384 - 300);
}

}  // namespace
}  // namespace mavelt
