// The cursor image the engine carries for games that bring none.
#pragma once

#include <cstdint>

namespace TL50 {

constexpr char kDefaultCursorImageName[] = "__systemcursor__.png";

// Registers the built-in image as a memory file under
// kDefaultCursorImageName unless a file of that name exists. Called before
// the asset-name map is built, so a file of the assets folder replaces it.
void RegisterDefaultCursorImage();

// The PNG bytes of the built-in image.
const uint8_t* GetDefaultCursorImage(uint32_t* length);

}  // namespace TL50
