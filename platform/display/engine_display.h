// The engine's display request: what the engine object does when the game
// (or a full-screen or letterbox switch) asks for a display.
#pragma once

#include <cstdint>

#include "platform/platform_data.h"

namespace TL50 {

// Makes sure the renderer exists, lets the loader drop its current load,
// gives the window manager its root screen on the first call, sets the
// display up (TPlatformData::SetDisplay), tells the renderer the game size
// and its clip rectangle, and makes sure the text rasteriser exists.
void SetEngineDisplay(TPlatformData& data, int32_t width, int32_t height, bool fullscreen,
                      bool letterbox, int32_t multisample);

}  // namespace TL50
