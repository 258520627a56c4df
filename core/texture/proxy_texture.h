// A texture that shows a rectangle of another texture, its source texture
// (an atlas page, or the image of an animated texture), possibly stored
// turned by a quarter turn. Made loaded; draws by drawing that rectangle of
// its source.
//
// Threads: as TTexture; its fields are written only by CreateProxyTexture.
#pragma once

#include <memory>

#include "core/base/rect.h"
#include "core/texture/surface_texture.h"
#include "core/texture/texture.h"

namespace TL50 {

class TProxyTexture : public TTexture {
 public:
  TProxyTexture();
  ~TProxyTexture() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TProxyTexture"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TTexture::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

  // ---- TTexture ----
  void Draw(const TDrawSpec& spec) override;
  void CopyPixels(int32_t, int32_t, const TRect*, const TTextureHandle&) override {}
  bool Lock(uint32_t**, int32_t*, int32_t) override { return false; }
  void Unlock() override {}
  bool IsLocked() override { return false; }
  // Rotated: the rectangle's height and width, else its width and height.
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  TString GetFileName() override { return mName; }
  bool IsSlow() override;
  bool IsRenderTarget() override;
  bool HasAlpha() override;
  void Clear() override {}
  bool Save(const TString&, float) override { return false; }
  void GetQuadCorners(const TDrawSpec& spec, TVec2 corners[4], TVec2* texCoords) override;
  bool IsRotated() override { return mRotated; }
  bool IsNoRotate() override { return mNoRotate; }
  // The rectangle as fractions of the source's surface; always true.
  bool GetSourceRect(TTextureSourceRect& rect, bool& rotated) override;

  virtual void GetSurfaceSize(int32_t& width, int32_t& height);
  virtual void OnLoaded() {}

  const TTextureHandle& GetSourceTexture() const { return mSourceTexture; }
  // The rectangle in pixels of the source texture's surface.
  const TRect& GetPageRect() const { return mSourceRect; }

 private:
  friend std::shared_ptr<TProxyTexture> CreateProxyTexture(const TString&, const TRect&,
                                                           const TTextureHandle&, bool);

  TTextureHandle mSourceTexture;
  TTextureSourceRect mSourceFraction;
  TRect mSourceRect;
  bool mRotated = false;
  bool mNoRotate = false;
  TString mName;
};

using TProxyTextureHandle = std::shared_ptr<TProxyTexture>;

// A loaded proxy of the rectangle (pixels of the source's surface) of the
// source texture, cached under the name; "norotate" after a "?" in the name
// marks it not to be turned by the atlas packer. Empty without a source.
// The fractions are of the source's surface size when it is a surface
// texture, else of its image size.
TProxyTextureHandle CreateProxyTexture(const TString& name, const TRect& rect, const TTextureHandle& source,
                                       bool rotated);
// The same, arguments in the order the sprite and window code uses.
TProxyTextureHandle CreateProxyTexture(const TString& name, const TTextureHandle& source, const TRect& rect);

// The surface texture behind a texture: the texture itself when it is one, a
// proxy's source followed as often as needed; anything else gives empty.
TSurfaceTextureHandle ResolveSurfaceTexture(const TTextureHandle& texture);

}  // namespace TL50
