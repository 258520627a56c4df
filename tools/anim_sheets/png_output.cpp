#include "tools/anim_sheets/png_output.h"

#include "core/file/folders.h"
#include "core/image/png_image.h"

namespace AnimSheets {

bool WritePng(const std::string& path, const TImage& image) {
  // The engine writes files under its data folders: here the file's own.
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  TL50::SetDataFolders(folder.c_str(), folder.c_str(), folder.c_str());
  return TL50::SavePng(TL50::TString("user:").Concat(name.c_str()), image.pixels.data(), image.width,
                       image.height, image.width * 4);
}

}  // namespace AnimSheets
