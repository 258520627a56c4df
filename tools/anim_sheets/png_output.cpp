#include "tools/anim_sheets/png_output.h"

#include <fstream>

#include "core/image/png_image.h"

namespace AnimSheets {

bool WritePng(const std::string& path, const TImage& image) {
  // "::" names a disk path as it is, but only one that can be read: the
  // file is made empty first.
  if (!std::ofstream(path, std::ios::binary | std::ios::trunc)) return false;
  const TL50::TString name = TL50::TString("::").Concat(TL50::TString(path.c_str()));
  // Our words 0xAARRGGBB are the engine's pixels: bytes blue, green, red,
  // alpha.
  return TL50::SavePng(name, image.pixels.data(), image.width, image.height, image.width * 4);
}

}  // namespace AnimSheets
