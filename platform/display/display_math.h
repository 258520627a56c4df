// The arithmetic of the display set-up: multisample counts, the back buffer
// that keeps the game's aspect ratio on the desktop, and whether a window
// fits the desktop.
#pragma once

#include <cstdint>

#include "platform/shell/shell.h"

namespace TL50 {

// 2, 4 and 6 samples per pixel are asked for as such; anything else as none.
int32_t MultisampleType(int32_t count);

// The back buffer for a full-screen game of gameWidth x gameHeight on a
// desktop of desktopWidth x desktopHeight that keeps the game's proportions:
// widened when the desktop is wider by more than 0.05 in aspect ratio,
// heightened when it is taller by more than that, else the game size. An
// unknown desktop (0 x 0) keeps the game size.
void LetterboxBackBuffer(int32_t gameWidth, int32_t gameHeight, int32_t desktopWidth,
                         int32_t desktopHeight, int32_t* backBufferWidth,
                         int32_t* backBufferHeight);

// Whether a window with a client area of width x height, with its frame and
// caption, lies strictly inside the desktop.
bool FitsDesktopArea(int32_t width, int32_t height, int32_t desktopWidth, int32_t desktopHeight,
                     const TFrameMetrics& metrics);

}  // namespace TL50
