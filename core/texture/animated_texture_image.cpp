// The image behind an animated texture and the frame textures cut from it.
#include "core/asset/asset_manager.h"
#include "core/asset/asset_options.h"
#include "core/base/debug_log.h"
#include "core/base/log_once.h"
#include "core/texture/animated_texture.h"
#include "core/texture/proxy_texture.h"
#include "core/texture/surface_texture.h"
#include "core/texture/texture_file.h"

namespace TL50 {

// A name counts as existing when FindTextureFile gives a non-empty path.
bool TAnimatedTexture::ImageFileExists(const TString& name) { return FindTextureFile(name).IsNotEmpty(); }

bool TAnimatedTexture::LoadImage() {
  TAnimatedTextureData& data = *mData;
  // Frames an atlas registered (under the name without options): the
  // picture comes from there.
  TAssetManager* assets = GetAssetManager();
  // Frames registered under "<name>[0]" mean an atlas supplies them; success without a surface
  // makes Load take the atlas's frames.
  if (assets != nullptr && assets->FindAsset(StripAssetOptions(data.fileName).Concat("[0]"))) return true;

  TString image = data.imageName;
  TString extra;
  // For image name "sheet.png?keepsurface", image becomes "sheet.png" and extra ",keepsurface", so
  // the options passed are "?noqueue,keepsurface".
  const int32_t mark = image.FindChar('?');
  if (mark >= 0) {
    extra = TString(",").Concat(image.Substring(mark + 1));
    image = image.Substring(0, mark);
  }
  TSurfaceTextureHandle surface;
  if (data.maskName.IsNotEmpty()) {
    const TString options = TString("?alpha,noqueue").Concat(extra);
    // The image and mask are tried in the animation file's directory first, then as named.
    surface = CreateMaskedTexture(data.directory.Concat(image).Concat(options), data.directory.Concat(data.maskName));
    if (!surface) surface = CreateMaskedTexture(image.Concat(options), data.maskName);
  } else {
    const TString options = TString("?noqueue").Concat(extra);
    surface = CreateTexture(data.directory.Concat(image).Concat(options));
    if (!surface) surface = CreateTexture(image.Concat(options));
  }
  // The surface is loaded right here on the thread running Load, then marked loaded; either
  // failure is logged with both names.
  if (!surface || !surface->Load()) {
    WriteLogLine(TString::Format("Animation %s: its image %s could not be loaded", data.fileName.CStr(),
                                 data.imageName.CStr()));
    return false;
  }
  surface->SetLoaded();
  data.surface = surface;
  data.hasAlpha = surface->HasAlpha();
  return true;
}

// Frames are clamped to the surface: a frame with x = -4 and w = 20 on a 100-pixel-wide sheet gets
// left 0 and right clamp(16, 0, 100) = 16, so x = 0 and w = 16. Sums are taken in 64 bits so x + w
// cannot overflow.
void TAnimatedTextureData::ClipFramesToSheet() {
  if (!surface) return;
  const int64_t width = surface->GetWidth();
  const int64_t height = surface->GetHeight();
  auto clamp = [](int64_t v, int64_t low, int64_t high) { return v < low ? low : v > high ? high : v; };
  bool clipped = false;
  for (TAnimationFrame& frame : frames) {
    const int64_t left = clamp(frame.x, 0, width);
    const int64_t top = clamp(frame.y, 0, height);
    const int64_t right = clamp(int64_t{frame.x} + frame.w, left, width);
    const int64_t bottom = clamp(int64_t{frame.y} + frame.h, top, height);
    if (left == frame.x && top == frame.y && right - left == frame.w && bottom - top == frame.h) continue;
    frame.x = int32_t(left);
    frame.y = int32_t(top);
    frame.w = int32_t(right - left);
    frame.h = int32_t(bottom - top);
    clipped = true;
  }
  if (clipped) {
    // The file name is part of the once-key, so each animation logs this at most once.
    WriteLogLineOnce(TString("animation frames outside: ").Concat(fileName),
                     TString::Format("Animation %s: frames reach outside its %dx%d image; they are cut to it",
                                     fileName.CStr(), int(width), int(height)));
  }
}

void TAnimatedTextureData::BuildFrameTextures() {
  frameTextures.clear();
  // Each frame texture is named from the stripped file name with the options merged in and
  // "[index]" after, and covers that frame's rectangle of the surface.
  const TString base = MergeAssetOptions(StripAssetOptions(fileName), "slow,proxyload");
  for (int32_t i = 0; i < GetFrameCount(); ++i) {
    const TString name = TString::Format("%s[%d]", base.CStr(), i);
    frameTextures.push_back(CreateProxyTexture(name, frames[static_cast<size_t>(i)].GetRect(), surface, false));
  }
}

}  // namespace TL50
