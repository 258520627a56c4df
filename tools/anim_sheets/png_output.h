// Writes an image as a PNG file (through the engine's PNG writer).
#pragma once

#include <string>

#include "tools/anim_sheets/sheet_image.h"

namespace AnimSheets {

bool WritePng(const std::string& path, const TImage& image);

}  // namespace AnimSheets
