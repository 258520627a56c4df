// The texture that stands for "no texture": one shared instance fills the
// renderer's empty texture slots; it has no size and draws nothing.
#pragma once

#include <memory>

#include "core/texture/texture.h"

class TNullTexture : public TL50::TTexture {
 public:
  static const void* GetClassId();
  const char* GetClassName() const override { return "TNullTexture"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TL50::TTexture::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

  int32_t GetWidth() override { return 0; }
  int32_t GetHeight() override { return 0; }
  bool IsSlow() override { return false; }
  bool IsRenderTarget() override { return false; }
  bool GetSourceRect(TL50::TTextureSourceRect&, bool&) override { return false; }
};

namespace TL50 {

// The shared instance, made on first use and kept for the life of the
// process.
std::shared_ptr<TNullTexture> GetNullTexture();

}  // namespace TL50
