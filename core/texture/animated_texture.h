// A texture that shows one frame of an animation at a time. Declared here as
// far as the renderer and the texture tracker use it.
#pragma once

#include "core/texture/texture.h"

namespace TL50 {

class TAnimatedTexture : public TTexture {
 public:
  static const void* GetClassId();
  const char* GetClassName() const override { return "TAnimatedTexture"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TTexture::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TAnimatedTexture() override;

  // The texture of the frame shown now; empty when there is none.
  virtual TTextureHandle GetCurrentFrame() = 0;
};

}  // namespace TL50
