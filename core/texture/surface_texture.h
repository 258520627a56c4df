// The ordinary texture: an image of its own in a device surface, loaded
// from an image file or made in memory (render targets, dynamic textures,
// slow textures), stored in the platform's TTextureData.
//
// Threads: Load runs on the loader thread (or the thread that waits for
// it); drawing on the main thread; sizes, locks, copies and saves from any
// thread, under the renderer mutex where they touch the pixels. The flags
// are written only while loading or creating.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/mutex.h"
#include "core/texture/texture.h"
#include "core/texture/texture_data.h"

namespace TL50 {

class TSurfaceTexture;
using TSurfaceTextureHandle = std::shared_ptr<TSurfaceTexture>;

// Kinds of TSurfaceTexture::Create.
enum TSurfaceKind : int32_t {
  kSurfacePlain = 0,
  kSurfaceRenderTarget = 1,
  kSurfaceDynamic = 2,
  kSurfaceSlow = 3,
  kSurfaceKeepPixels = 4,
  kSurfaceKeepPixelsDynamic = 5,
};

class TSurfaceTexture : public TTexture {
 public:
  // With the platform's texture data (none when the platform has no
  // texture storage; such a texture draws nothing).
  TSurfaceTexture();
  // For tests: over the given data.
  explicit TSurfaceTexture(std::unique_ptr<TTextureData> data);
  ~TSurfaceTexture() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TSurfaceTexture"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TTexture::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

  // ---- TAsset ----
  void Release() override;
  // Rebuilds the device texture; a texture read from a file (not keeping
  // its pixels) is queued to be decoded again.
  void Restore() override;
  bool Load() override;

  // ---- TTexture (drawing and pixel access in surface_texture_draw.cpp) ----
  void Draw(const TDrawSpec& spec) override;
  void CopyPixels(int32_t x, int32_t y, const TRect* source, const TTextureHandle& destination) override;
  bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) override;
  void Unlock() override;
  bool IsLocked() override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  TString GetFileName() override;
  bool IsSlow() override;
  bool IsRenderTarget() override;
  bool HasAlpha() override;
  void Clear() override;
  bool Save(const TString& fileName, float quality) override;
  bool IsRotated() override { return false; }
  bool IsNoRotate() override;
  bool GetSourceRect(TTextureSourceRect& rect, bool& rotated) override;

  // The size of the device surface, which may be larger than the image;
  // (0, 0) without storage.
  virtual void GetSurfaceSize(int32_t& width, int32_t& height);
  // Called after a successful load or creation.
  virtual void OnLoaded() {}

  // A texture made in memory, width x height, registered in the asset
  // cache under MakeTextureName unless doNotRegister; empty on failure.
  static TSurfaceTextureHandle Create(int32_t width, int32_t height, bool alpha, int32_t kind,
                                      bool doNotRegister, bool clear);
  // The same, with the pixels of a source texture copied in when one is
  // given (doNotRegister as above, always cleared first).
  static TSurfaceTextureHandle Create(int32_t width, int32_t height, bool alpha, int32_t kind,
                                      const TTextureHandle& source, bool doNotRegister);

  void SetLoaded() { SetLoadState(kAssetLoaded); }
  // Sets or clears the padded flag and the used fraction from the image
  // and surface sizes.
  void UpdatePadding();

  TTextureData* GetData() const { return mData.get(); }

 private:
  void LoadIfNotLoaded();

  std::unique_ptr<TTextureData> mData;
  // The renderer mutex an open lock holds.
  TMutex* mLockMutex = nullptr;
};

// The texture cached under the name, of whatever texture kind (an animated
// texture too); else a new texture of the name, queued for loading. Empty
// for an empty name, a name cached as another kind of asset, or when no
// image file is found; a missing picture is logged once per name (options
// aside), so a picture that is only wanted when it exists is looked for
// with HasTexture first.
TTextureHandle GetTexture(const TString& name);
// Whether GetTexture would find a picture of the name (cached, or an image
// file); nothing is logged.
bool HasTexture(const TString& name);
// The asset manager's cached asset under the name.
TAssetHandle FindCachedAsset(const TString& name);
// The cached asset under the name when it is a texture.
TTextureHandle FindTexture(const TString& name);
// A new surface texture of the name (see texture_lookup.cpp); with wait,
// loaded before the call returns and empty when that failed.
TSurfaceTextureHandle CreateTexture(const TString& name, bool wait = false);
// The texture cached under image "." mask, else CreateMaskedTexture; a
// missing image or mask is logged once per name.
TTextureHandle GetMaskedTexture(const TString& imageName, const TString& maskName);
// A texture whose alpha comes from the mask image's red channel, cached
// under image "?mask=" mask.
TSurfaceTextureHandle CreateMaskedTexture(const TString& imageName, const TString& maskName, bool wait = false);
// A registered, cleared texture made in memory.
TSurfaceTextureHandle CreateRenderTargetTexture(int32_t width, int32_t height, bool alpha, int32_t kind);
// The cache name of a texture made in memory: its address in hexadecimal
// and ":tex:r".
TString MakeTextureName(const TSurfaceTexture& texture);

// Registers the texture makers for the image extensions with the asset
// manager's loading by name.
void RegisterTextureAssetKinds();

}  // namespace TL50
