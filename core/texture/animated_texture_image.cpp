// The image behind an animated texture and the frame textures cut from it.
//
// Stand-in until the texture files load: the frames get no picture (logged
// once per process).
#include <atomic>

#include "core/asset/asset_manager.h"
#include "core/asset/asset_options.h"
#include "core/base/debug_log.h"
#include "core/texture/animated_texture.h"

namespace TL50 {

namespace {

void LogNoImagesOnce(const TString& fileName) {
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) {
    WriteLogLine(TString::Format("TAnimatedTexture: image files are not loaded in this build; %s and "
                                 "every other animation shows no picture",
                                 fileName.CStr()));
  }
}

}  // namespace

bool TAnimatedTexture::ImageFileExists(const TString& /*name*/) { return true; }

bool TAnimatedTexture::LoadImage() {
  // Frames registered by an atlas under the name without options: the
  // picture comes from there.
  TAssetManager* assets = GetAssetManager();
  const TString firstFrame = StripAssetOptions(mData->fileName).Concat("[0]");
  if (assets != nullptr && assets->FindAsset(firstFrame)) return true;
  LogNoImagesOnce(mData->fileName);
  return true;
}

void TAnimatedTextureData::BuildFrameTextures() { frameTextures.clear(); }

}  // namespace TL50
