// TSurfaceTexture: the asset part, sizes and flags, and textures made in
// memory. Drawing and pixel access are in surface_texture_draw.cpp.
#include "core/texture/surface_texture.h"

#include "core/asset/asset_manager.h"
#include "core/base/typed_format.h"

namespace TL50 {

const void* TSurfaceTexture::GetClassId() {
  return reinterpret_cast<const void*>(&TSurfaceTexture::GetClassId);
}

TSurfaceTexture::TSurfaceTexture() : mData(CreateTextureData()) {}

TSurfaceTexture::TSurfaceTexture(std::unique_ptr<TTextureData> data) : mData(std::move(data)) {}

// Unlock releases the renderer mutex if a lock is still open. Only textures without a file name
// are registered under their address name, so only those are removed here.
TSurfaceTexture::~TSurfaceTexture() {
  Unlock();
  if (mData == nullptr || mData->name.IsEmpty()) {
    if (TAssetManager* manager = GetAssetManager()) manager->RemoveAsset(MakeTextureName(*this));
  }
}

void TSurfaceTexture::LoadIfNotLoaded() {
  if (GetLoadState() == kAssetNotLoaded) LoadNow();
}

void TSurfaceTexture::Release() {
  if (mData) mData->Release();
}

void TSurfaceTexture::Restore() {
  if (!mData) return;
  mData->Restore();
  // Only file textures that do not keep their pixels are queued to be decoded again. Textures made
  // in memory have no file to reload.
  if (!mData->HasFlag(kTextureKeepPixels) && mData->name.IsNotEmpty()) RequestLoad(false);
}

bool TSurfaceTexture::Load() {
  if (!mData) return false;
  const bool loaded = mData->LoadTextureFile(mData->name, mData->maskName);
  if (loaded) {
    // Padding is worked out before OnLoaded, so the hook already sees the padded flag and the used
    // fraction.
    UpdatePadding();
    OnLoaded();
  }
  return loaded;
}

void TSurfaceTexture::UpdatePadding() {
  if (!mData) return;
  // For example, a 100x60 image on a 128x64 surface is padded, with a used fraction of 0.78125 by
  // 0.9375.
  if (mData->width == mData->surfaceWidth && mData->height == mData->surfaceHeight) {
    mData->SetFlag(kTexturePadded, false);
    return;
  }
  mData->SetFlag(kTexturePadded, true);
  if (mData->surfaceWidth > 0) mData->usedFraction.width = float(mData->width) / float(mData->surfaceWidth);
  if (mData->surfaceHeight > 0) {
    mData->usedFraction.height = float(mData->height) / float(mData->surfaceHeight);
  }
}

int32_t TSurfaceTexture::GetWidth() {
  if (!mData) return 0;
  // A size of zero on a texture that has not started loading triggers a synchronous load, so the
  // first size query can block.
  if (mData->width == 0 && GetLoadState() == kAssetNotLoaded) LoadNow();
  return mData->width;
}

int32_t TSurfaceTexture::GetHeight() {
  if (!mData) return 0;
  if (mData->height == 0 && GetLoadState() == kAssetNotLoaded) LoadNow();
  return mData->height;
}

TString TSurfaceTexture::GetFileName() { return mData ? mData->name : TString(""); }

bool TSurfaceTexture::IsSlow() {
  LoadIfNotLoaded();
  return mData && mData->HasFlag(kTextureSlow);
}

bool TSurfaceTexture::HasAlpha() {
  LoadIfNotLoaded();
  return mData && mData->HasFlag(kTextureAlpha);
}

bool TSurfaceTexture::IsRenderTarget() { return mData && mData->HasFlag(kTextureRenderTarget); }

bool TSurfaceTexture::IsLocked() { return mData && mData->HasFlag2(kTextureLocked); }

bool TSurfaceTexture::IsNoRotate() { return mData && mData->HasFlag2(kTextureNoRotate); }

// False when the image fills its whole surface. Otherwise the result is the used corner at (0,0),
// never turned.
bool TSurfaceTexture::GetSourceRect(TTextureSourceRect& rect, bool& rotated) {
  if (!mData || !mData->HasFlag(kTexturePadded)) return false;
  rotated = false;
  rect.u = 0.0f;
  rect.v = 0.0f;
  rect.width = float(mData->width) / float(mData->surfaceWidth);
  rect.height = float(mData->height) / float(mData->surfaceHeight);
  return true;
}

void TSurfaceTexture::GetSurfaceSize(int32_t& width, int32_t& height) {
  LoadIfNotLoaded();
  width = mData ? mData->surfaceWidth : 0;
  height = mData ? mData->surfaceHeight : 0;
}

TSurfaceTextureHandle TSurfaceTexture::Create(int32_t width, int32_t height, bool alpha, int32_t kind,
                                              bool doNotRegister, bool clear) {
  TSurfaceTextureHandle texture = std::make_shared<TSurfaceTexture>();
  // Registration happens before the data is checked, so a texture that later fails stays
  // registered until its destructor removes it.
  if (!doNotRegister) {
    if (TAssetManager* manager = GetAssetManager()) manager->AddAsset(MakeTextureName(*texture), texture);
  }
  TTextureData* data = texture->GetData();
  if (data == nullptr) return TSurfaceTextureHandle();
  data->SetFlag(kTextureAlpha, alpha);
  // Each kind sets its storage flags before data->Create, which may depend on them. An unknown
  // kind behaves like kSurfacePlain.
  switch (kind) {
    case kSurfaceRenderTarget: data->SetFlag(kTextureRenderTarget, true); break;
    case kSurfaceDynamic: data->SetFlag(kTextureDynamic, true); break;
    case kSurfaceSlow: data->SetFlag(kTextureSlow, true); break;
    case kSurfaceKeepPixels: data->SetFlag(kTextureKeepPixels, true); break;
    case kSurfaceKeepPixelsDynamic:
      data->SetFlag(kTextureKeepPixels, true);
      data->SetFlag(kTextureDynamic, true);
      break;
    default: break;
  }
  if (!data->Create(width, height, clear)) return TSurfaceTextureHandle();
  texture->UpdatePadding();
  texture->OnLoaded();
  // The load state is set last, so LoadIfNotLoaded never tries to load a texture made in memory
  // from a file.
  texture->SetLoaded();
  return texture;
}

TSurfaceTextureHandle TSurfaceTexture::Create(int32_t width, int32_t height, bool alpha, int32_t kind,
                                              const TTextureHandle& source, bool doNotRegister) {
  TSurfaceTextureHandle texture = Create(width, height, alpha, kind, doNotRegister, true);
  // The target is always created cleared, so any part the source does not cover stays zero. The
  // whole source is copied to (0,0).
  if (texture && source) source->CopyPixels(0, 0, nullptr, texture);
  return texture;
}

TString MakeTextureName(const TSurfaceTexture& texture) {
  // The name is built from the object's address, so it is unique among living textures and can be
  // rebuilt in the destructor.
  return TypedFormat("%x:tex:r", reinterpret_cast<uintptr_t>(&texture));
}

}  // namespace TL50
