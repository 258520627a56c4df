// TTextureAtlas: the asset part, queueing images and starting the build.
// The build itself is in texture_atlas_build.cpp.
#include "core/atlas/texture_atlas.h"

#include <cstring>

#include "core/asset/asset_manager.h"
#include "core/asset/asset_options.h"
#include "core/atlas/texture_atlas_data.h"
#include "core/base/typed_format.h"

namespace TL50 {

// The address of this function is distinct for the class, so IsKindOf can compare identities.
const void* TTextureAtlas::GetClassId() { return reinterpret_cast<const void*>(&TTextureAtlas::GetClassId); }

// Distinct for each live atlas because it uses the object's address; the destructor removes this
// same name.
TString MakeAtlasName(const TTextureAtlas& atlas) {
  return TypedFormat("atlas:%x", reinterpret_cast<uintptr_t>(&atlas));
}

TTextureAtlas::TTextureAtlas() : mData(std::make_unique<TTextureAtlasData>()) {}

TTextureAtlas::~TTextureAtlas() {
  if (TAssetManager* manager = GetAssetManager()) manager->RemoveAsset(MakeAtlasName(*this));
  // The data's destructor takes the build mutex, so dropping it here waits for a running build
  // before the pages go.
  mData.reset();
}

TTextureAtlasHandle TTextureAtlas::Create(const TString& name) {
  TTextureAtlasHandle atlas = std::make_shared<TTextureAtlas>();
  const bool unnamed = name.IsEmpty() || name.CStr()[0] == '\0';
  if (TAssetManager* manager = GetAssetManager()) {
    // The fallback name needs the new object's address, so it is made after construction.
    manager->AddAsset(unnamed ? MakeAtlasName(*atlas) : name, atlas);
  }
  return atlas;
}

void TTextureAtlas::AddAtlasImage(const TString& name) {
  TTextureAtlasData& data = *mData;
  if (TAnimatedTextureHandle animation =
          GetAnimatedTexture(MergeAssetOptions(name, "slow,alpha,proxyload,keepsurface"), false)) {
    // Progress weight: 1 unit for an asset already loaded, 2 when it still has to load.
    data.total += animation->GetLoadState() == kAssetLoaded ? 1 : 2;
    data.animatedToAdd.push_back(animation);
    return;
  }
  TTextureHandle texture = GetTexture(MergeAssetOptions(name, "slow,proxyload"));
  // Neither an animation nor a texture: nothing is queued and total is unchanged.
  if (!texture) return;
  data.total += texture->GetLoadState() == kAssetLoaded ? 1 : 2;
  data.texturesToAdd.push_back(texture);
}

void TTextureAtlas::StartBuild(bool wait) {
  TTextureAtlasData& data = *mData;
  // exchange makes every later call return at once and turns GetProgress on.
  if (data.building.exchange(true)) return;
  if (wait) {
    for (const TTextureHandle& texture : data.texturesToAdd) {
      if (texture->GetLoadState() != kAssetLoaded) texture->LoadNow();
    }
    for (const TAnimatedTextureHandle& animation : data.animatedToAdd) animation->EnsureLoaded();
  }
  RequestLoad(wait);
}

bool TTextureAtlas::Load() { return mData->Process(); }

float TTextureAtlas::GetProgress() {
  const int32_t total = mData->total.load();
  // Before StartBuild, or with nothing queued, this reports 0 rather than dividing by zero.
  if (!mData->building.load() || total == 0) return 0.0f;
  return float(mData->done.load()) / float(total);
}

void TTextureAtlas::Release() {
  // GetPages hands back a copy taken under pagesMutex, so the pages are released without holding
  // it.
  for (const TSurfaceTextureHandle& page : GetPages()) page->Release();
}

void TTextureAtlas::Restore() {
  TTextureAtlasData& data = *mData;
  TMutexLock lock(data.pagesMutex);
  for (size_t i = 0; i < data.pages.size(); ++i) {
    const TSurfaceTextureHandle& page = data.pages[i];
    page->Restore();
    // savedPages matches pages by index; a page that has no saved copy yet is only restored, not
    // refilled.
    if (i >= data.savedPages.size()) continue;
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!page->Lock(&pixels, &pitch, kLockWriteOnly)) continue;
    const int32_t width = page->GetWidth();
    const std::vector<uint32_t>& saved = data.savedPages[i];
    for (int32_t row = 0; row < page->GetHeight(); ++row) {
      // pitch counts pixels of the locked page, while the saved copy is packed at width pixels per
      // row, 4 bytes each.
      std::memcpy(pixels + size_t(row) * size_t(pitch), saved.data() + size_t(row) * size_t(width),
                  size_t(width) * 4);
    }
    page->Unlock();
  }
}

std::vector<TSurfaceTextureHandle> TTextureAtlas::GetPages() {
  TMutexLock lock(mData->pagesMutex);
  return mData->pages;
}

std::vector<TProxyTextureHandle> TTextureAtlas::GetProxies() {
  TMutexLock lock(mData->pagesMutex);
  return mData->proxies;
}

}  // namespace TL50
