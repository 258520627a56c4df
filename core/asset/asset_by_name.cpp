// TAssetManager::LoadAsset: from a bare name to a cached, loading asset.
#include "core/asset/asset_kinds.h"
#include "core/asset/asset_manager.h"
#include "core/base/debug_log.h"
#include "core/base/typed_format.h"

namespace TL50 {

namespace {

// A requested name's pieces: base "<object" "?options". The options are cut
// off first, so a '<' after the '?' belongs to them.
struct TRequestedName {
  TString base;
  TString object;
  TString options;

  explicit TRequestedName(const TString& name) : base(name) {
    const int32_t mark = base.FindChar('?');
    if (mark >= 0) {
      options = base.Substring(mark);
      base = base.Substring(0, mark);
    }
    const int32_t angle = base.FindChar('<');
    if (angle >= 0) {
      object = base.Substring(angle);
      base = base.Substring(0, angle);
    }
  }
};

void LoadNowIfNotLoaded(const TAssetHandle& asset, bool loadNow) {
  if (loadNow && asset->GetLoadState() == kAssetNotLoaded) asset->LoadNow();
}

// The asset itself, or the object a "<" name asks for.
TAssetHandle Answer(const TAssetHandle& asset, const TRequestedName& parts) {
  return parts.object.IsEmpty() ? asset : asset->FindObject(parts.object);
}

}  // namespace

TAssetHandle TAssetManager::LoadAsset(const TString& name, bool loadNow, bool quiet) {
  const TRequestedName parts(name);
  if (TAssetHandle cached = FindAsset(name)) {
    LoadNowIfNotLoaded(cached, loadNow);
    return Answer(cached, parts);
  }

  TString file = FindAssetFile(parts.base);
  if (file.IsEmpty()) {
    if (!quiet) {
      WriteLogLine(TypedFormat("TAssetManager::LoadAsset: Failed to find assetName %s with any standard "
                               "extension (jpg/jp2/png/anm/xml/ogg/mod/p3d/dae)",
                               name));
    }
    return TAssetHandle();
  }
  const int32_t dot = file.FindChar('.', kFindReverse);
  const TString extension = dot < 0 ? TString("") : file.Substring(dot + 1);
  file.Append(parts.options);

  TAssetCreator create = FindAssetCreator(extension);
  TAssetHandle asset = create ? create(file) : TAssetHandle();
  if (!asset) return TAssetHandle();
  LoadNowIfNotLoaded(asset, loadNow);
  AddAsset(name, asset, true);
  return Answer(asset, parts);
}

}  // namespace TL50
