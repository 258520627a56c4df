// The entry points through which the engine finds or creates textures by
// name.
#include "core/asset/asset_kinds.h"
#include "core/asset/asset_manager.h"
#include "core/asset/asset_options.h"
#include "core/asset/kind_cast.h"
#include "core/base/log_once.h"
#include "core/texture/surface_texture.h"
#include "core/texture/texture_file.h"

namespace TL50 {

namespace {

// Only text after the '?' counts: "a?noqueue" is true, "noqueue.png" is false.
bool HasNoQueueOption(const TString& name) {
  const int32_t mark = name.FindChar('?');
  return mark >= 0 && name.Find("noqueue", 0, mark) >= 0;
}

void Register(const TString& name, const TAssetHandle& asset) {
  if (TAssetManager* manager = GetAssetManager()) manager->AddAsset(name, asset);
}

// The cached asset under the key as a surface texture; found is false when
// nothing is cached there.
TSurfaceTextureHandle CachedSurface(const TString& key, bool& found) {
  // found separates "nothing cached" from "cached as another kind". In the second case the cast is
  // empty and callers return it rather than creating a duplicate.
  TAssetHandle cached = FindCachedAsset(key);
  found = cached != nullptr;
  return KindCast<TSurfaceTexture>(cached);
}

// A picture asked for that no image file holds: one log line per name.
void ReportMissingPicture(const TString& name) {
  // Options are stripped from the key, so each plain name is logged once whatever options it is
  // asked with.
  const TString plain = StripAssetOptions(name);
  WriteLogLineOnce(TString("missing picture: ").Concat(plain),
                   TString::Format("Missing picture \"%s\": no image file of that name (png, jpg or jp2)", plain.CStr()));
}

}  // namespace

TAssetHandle FindCachedAsset(const TString& name) {
  TAssetManager* manager = GetAssetManager();
  return manager != nullptr ? manager->FindAsset(name) : TAssetHandle();
}

TTextureHandle FindTexture(const TString& name) { return KindCast<TTexture>(FindCachedAsset(name)); }

TTextureHandle GetTexture(const TString& name) {
  if (name.IsEmpty()) return TTextureHandle();
  // A cached asset of a non-texture kind comes back empty and is not reported as missing.
  if (TAssetHandle cached = FindCachedAsset(name)) return KindCast<TTexture>(cached);
  // Without waiting, nothing but a missing file leaves it empty.
  TSurfaceTextureHandle texture = CreateTexture(name, false);
  if (!texture) ReportMissingPicture(name);
  return texture;
}

bool HasTexture(const TString& name) {
  if (name.IsEmpty()) return false;
  return KindCast<TTexture>(FindCachedAsset(name)) != nullptr || FindTextureFile(name).IsNotEmpty();
}

TSurfaceTextureHandle CreateTexture(const TString& name, bool wait) {
  // The file check comes before the cache, so a cached texture whose file is gone is not returned.
  if (FindTextureFile(name).IsEmpty()) return TSurfaceTextureHandle();
  bool found = false;
  TSurfaceTextureHandle cached = CachedSurface(name, found);
  if (found) return cached;

  const bool noQueue = HasNoQueueOption(name);
  TSurfaceTextureHandle texture = std::make_shared<TSurfaceTexture>();
  // A "noqueue" texture is neither registered nor queued for loading; the caller owns its loading.
  if (!noQueue) Register(name, texture);
  if (TTextureData* data = texture->GetData()) {
    data->name = name;
    // The decoded image decides alpha unless the name's options set it.
    data->SetFlag(kTextureAlphaFromFile, true);
  }
  if (!noQueue) texture->RequestLoad(wait);
  // Only a waiting call sees a failed load; otherwise the handle is returned while loading is
  // pending.
  if (wait && texture->GetLoadState() == kAssetLoadFailed) return TSurfaceTextureHandle();
  return texture;
}

TTextureHandle GetMaskedTexture(const TString& imageName, const TString& maskName) {
  if (TAssetHandle cached = FindCachedAsset(imageName.Concat(".").Concat(maskName))) {
    return KindCast<TTexture>(cached);
  }
  // Each missing part is reported; CreateMaskedTexture then returns empty for it.
  for (const TString* name : {&imageName, &maskName}) {
    if (FindTextureFile(*name).IsEmpty()) ReportMissingPicture(*name);
  }
  return CreateMaskedTexture(imageName, maskName, false);
}

TSurfaceTextureHandle CreateMaskedTexture(const TString& imageName, const TString& maskName, bool wait) {
  if (FindTextureFile(imageName).IsEmpty() || FindTextureFile(maskName).IsEmpty()) {
    return TSurfaceTextureHandle();
  }
  // Registered as "image?mask=mask".
  const TString key = imageName.Concat("?mask=").Concat(maskName);
  bool found = false;
  TSurfaceTextureHandle cached = CachedSurface(key, found);
  if (found) return cached;

  TSurfaceTextureHandle texture = std::make_shared<TSurfaceTexture>();
  Register(key, texture);
  // The mask travels as maskName rather than as a name option, so the loader takes it as the given
  // mask.
  if (TTextureData* data = texture->GetData()) {
    data->SetFlag(kTextureAlpha, true);
    data->name = imageName;
    data->maskName = maskName;
  }
  // Without wait, no load is started here.
  if (wait) {
    if (texture->GetLoadState() == kAssetNotLoaded) texture->LoadNow();
    if (texture->GetLoadState() == kAssetLoadFailed) return TSurfaceTextureHandle();
  }
  return texture;
}

TSurfaceTextureHandle CreateRenderTargetTexture(int32_t width, int32_t height, bool alpha, int32_t kind) {
  return TSurfaceTexture::Create(width, height, alpha, kind, false, true);
}

void RegisterTextureAssetKinds() {
  for (const char* extension : {"jpg", "png", "jp2", "pvr"}) {
    // Every image extension resolves through GetTexture, so assets share the texture cache and the
    // missing-picture report.
    RegisterAssetCreator(extension, [](const TString& fileName) -> TAssetHandle { return GetTexture(fileName); });
  }
}

}  // namespace TL50
