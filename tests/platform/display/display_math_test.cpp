/*
 * Tests the full-screen display arithmetic. LetterboxBackBuffer widens or heightens the back
 * buffer to the desktop's proportions, TPlatformData::GetDisplayOffset centres the game inside it,
 * and WindowToBackBuffer scales a screen point into the back buffer, from which the offset is
 * taken away to give game pixels. Further cases check whether a framed window fits strictly inside
 * the desktop and which multisample counts pass through.
 */
#include <gtest/gtest.h>

#include "platform/display/display_math.h"
#include "platform/platform_data.h"

namespace TL50 {
namespace {

// A full-screen 1024 x 768 game on various desktops: the back buffer that
// keeps its proportions, where the game lies in it, and where the middle
// and a corner of the screen land in game pixels.
TEST(DisplayMathTest, LetterboxAndPointerMapping) {
  struct TCase {
    int32_t gameWidth, gameHeight, desktopWidth, desktopHeight;
    int32_t backBufferWidth, backBufferHeight;
    TPoint offset;
    TPoint screenPoint;
    TPoint gamePoint;
  };
  // Worked numbers: on 1680 x 1050 the height stays 768 and the width becomes 768 * 1680 / 1050 =
  // 1228.8, truncated to 1228, with offset (1228 - 1024) / 2 = 102. On 1280 x 1024 the height
  // becomes 819 and the offset 25. The screen corner maps to -102, left of the game.
  const TCase cases[] = {
      {1024, 768, 1680, 1050, 1228, 768, {102, 0}, {840, 525}, {512, 384}},
      {1024, 768, 1680, 1050, 1228, 768, {102, 0}, {0, 0}, {-102, 0}},
      {1024, 768, 1280, 1024, 1024, 819, {0, 25}, {640, 512}, {512, 384}},
      {1024, 768, 1024, 768, 1024, 768, {0, 0}, {1023, 767}, {1023, 767}},
      {1024, 768, 1600, 1200, 1024, 768, {0, 0}, {800, 600}, {512, 384}},
      {800, 600, 1920, 1080, 1066, 600, {133, 0}, {960, 540}, {400, 300}},
      {1024, 768, 0, 0, 1024, 768, {0, 0}, {5, 5}, {5, 5}},  // unknown desktop
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(testing::Message() << test.desktopWidth << "x" << test.desktopHeight << " at "
                                    << test.screenPoint.x << "," << test.screenPoint.y);
    TPlatformData data;
    data.gameWidth = test.gameWidth;
    data.gameHeight = test.gameHeight;
    LetterboxBackBuffer(test.gameWidth, test.gameHeight, test.desktopWidth, test.desktopHeight,
                        &data.backBufferWidth, &data.backBufferHeight);
    EXPECT_EQ(data.backBufferWidth, test.backBufferWidth);
    EXPECT_EQ(data.backBufferHeight, test.backBufferHeight);
    const TPoint offset = data.GetDisplayOffset();
    EXPECT_EQ(offset.x, test.offset.x);
    EXPECT_EQ(offset.y, test.offset.y);
    // The back buffer is stretched over the whole desktop.
    const int32_t screenWidth = test.desktopWidth > 0 ? test.desktopWidth : test.gameWidth;
    const int32_t screenHeight = test.desktopHeight > 0 ? test.desktopHeight : test.gameHeight;
    const TPoint inBuffer = WindowToBackBuffer(test.screenPoint, screenWidth, screenHeight,
                                               data.backBufferWidth, data.backBufferHeight);
    // A game pixel is the back-buffer point less the centring offset.
    EXPECT_EQ(inBuffer.x - offset.x, test.gamePoint.x);
    EXPECT_EQ(inBuffer.y - offset.y, test.gamePoint.y);
  }
}

TEST(DisplayMathTest, OffsetIsZeroWhenTheBackBufferIsSmaller) {
  TPlatformData data;
  data.gameWidth = 1024;
  data.gameHeight = 768;
  data.backBufferWidth = 1000;
  data.backBufferHeight = 800;
  // The height is 32 above the game's, yet both components stay 0 once the width is below the
  // game's.
  EXPECT_EQ(data.GetDisplayOffset().x, 0);
  EXPECT_EQ(data.GetDisplayOffset().y, 0);
}

TEST(DisplayMathTest, WindowMustFitStrictlyInsideTheDesktop) {
  const TFrameMetrics metrics;  // 12 pixels across, 35 down with the caption
  struct TCase {
    int32_t width, height, desktopWidth, desktopHeight;
    bool fits;
  };
  // The window plus its frame must stay strictly below the desktop: 1267 + 12 = 1279 fits in 1280,
  // 1268 does not, and 989 + 35 = 1024 fails on height.
  const TCase cases[] = {
      {1024, 768, 1024, 768, false}, {1024, 768, 1280, 1024, true},
      {1267, 988, 1280, 1024, true}, {1268, 988, 1280, 1024, false},
      {1267, 989, 1280, 1024, false},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(testing::Message() << test.width << "x" << test.height);
    EXPECT_EQ(FitsDesktopArea(test.width, test.height, test.desktopWidth, test.desktopHeight,
                              metrics),
              test.fits);
  }
}

TEST(DisplayMathTest, MultisampleCounts) {
  const int32_t asked[] = {-2, 0, 1, 2, 3, 4, 5, 6, 8};
  // Only 2, 4 and 6 pass through; negative counts, 0, 1, odd counts and 8 all give 0.
  const int32_t type[] = {0, 0, 0, 2, 0, 4, 0, 6, 0};
  for (size_t i = 0; i < sizeof(asked) / sizeof(asked[0]); ++i) {
    EXPECT_EQ(MultisampleType(asked[i]), type[i]) << asked[i];
  }
}

}  // namespace
}  // namespace TL50
