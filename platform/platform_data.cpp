/*
 * Centres the game area in the back buffer and maps the pointer into game pixels.
 */
#include "platform/platform_data.h"

namespace TL50 {

TPlatformData::TPlatformData() : shell(&TShell::GetInstance()) {}

TPoint TPlatformData::GetDisplayOffset() const {
  const int32_t x = backBufferWidth - gameWidth;
  const int32_t y = backBufferHeight - gameHeight;
  if (x < 0 || y < 0) return TPoint(0, 0);
  // Centred: a 1920x1080 back buffer around a 1280x720 game gives (320, 180).
  return TPoint(x / 2, y / 2);
}

TPoint GameCursorPosition(const TPlatformData& data) {
  TPoint point = data.shell->GetPointerPosition();
  const TPoint offset = data.GetDisplayOffset();
  point.x -= offset.x;
  point.y -= offset.y;
  return point;
}

}  // namespace TL50
