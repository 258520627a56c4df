/*
 * Pure arithmetic for the display set-up with no state of its own: callers pass in the desktop
 * sizes and frame metrics they have queried.
 */
#include "platform/display/display_math.h"

namespace TL50 {

int32_t MultisampleType(int32_t count) {
  // Counts such as 8, 3 or a negative number all come out as 0.
  return count == 2 || count == 4 || count == 6 ? count : 0;
}

void LetterboxBackBuffer(int32_t gameWidth, int32_t gameHeight, int32_t desktopWidth,
                         int32_t desktopHeight, int32_t* backBufferWidth,
                         int32_t* backBufferHeight) {
  *backBufferWidth = gameWidth;
  *backBufferHeight = gameHeight;
  // The outputs already hold the game size, so any non-positive size leaves them as they are and
  // nothing is divided by zero.
  if (desktopWidth <= 0 || desktopHeight <= 0 || gameWidth <= 0 || gameHeight <= 0) return;
  const float difference = float(desktopWidth) / float(desktopHeight) -
                           float(gameWidth) / float(gameHeight);
  // Example: a 800 x 600 game (1.333) on a 1920 x 1080 desktop (1.778) differs by 0.444, so the
  // width becomes 600 * 1920 / 1080 = 1066 after integer division, and the height stays 600.
  if (difference > 0.05f) {
    *backBufferWidth =
        int32_t(uint32_t(gameHeight) * uint32_t(desktopWidth) / uint32_t(desktopHeight));
  } else if (difference < -0.05f) {
    *backBufferHeight =
        int32_t(uint32_t(gameWidth) * uint32_t(desktopHeight) / uint32_t(desktopWidth));
  }
}

bool FitsDesktopArea(int32_t width, int32_t height, int32_t desktopWidth, int32_t desktopHeight,
                     const TFrameMetrics& metrics) {
  const uint32_t roomX =
      uint32_t(desktopWidth - 2 * metrics.edgeX - 2 * metrics.frameX);
  const uint32_t roomY = uint32_t(desktopHeight - 2 * metrics.edgeY - 2 * metrics.frameY -
                                  metrics.caption);
  // Both comparisons are strict, so a window exactly filling the room does not fit.
  return uint32_t(width) < roomX && uint32_t(height) < roomY;
}

}  // namespace TL50
