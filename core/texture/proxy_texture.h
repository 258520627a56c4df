// A texture that shows a rectangle of another texture, its source texture
// (an atlas page, or the image of an animated texture). Declared here as far
// as the renderer and the texture tracker use it.
#pragma once

#include <memory>

#include "core/texture/surface_texture.h"
#include "core/texture/texture.h"

namespace TL50 {

class TProxyTexture : public TTexture {
 public:
  static const void* GetClassId();
  const char* GetClassName() const override { return "TProxyTexture"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TTexture::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TProxyTexture() override;

  const TTextureHandle& GetSourceTexture() const { return mSourceTexture; }

 protected:
  explicit TProxyTexture(TTextureHandle sourceTexture) : mSourceTexture(std::move(sourceTexture)) {}

 private:
  TTextureHandle mSourceTexture;
};

// The surface texture behind a texture: the texture itself when it is one, a
// proxy's source followed as often as needed; anything else gives empty.
TSurfaceTextureHandle ResolveSurfaceTexture(const TTextureHandle& texture);

}  // namespace TL50
