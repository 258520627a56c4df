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

  void Draw(const TL50::TDrawSpec&) override {}
  void CopyPixels(int32_t, int32_t, const TL50::TRect*, const TL50::TTextureHandle&) override {}
  bool Lock(uint32_t**, int32_t*, int32_t) override { return false; }
  void Unlock() override {}
  int32_t GetWidth() override { return 0; }
  int32_t GetHeight() override { return 0; }
  TL50::TString GetFileName() override { return TL50::TString(""); }
  bool IsSlow() override { return false; }
  bool IsRenderTarget() override { return false; }
  bool HasAlpha() override { return false; }
  void Clear() override {}
  bool Save(const TL50::TString&, float) override { return false; }
  bool IsNoRotate() override { return true; }
  bool GetSourceRect(TL50::TTextureSourceRect&, bool&) override { return false; }
};

namespace TL50 {

// The shared instance, made on first use and kept for the life of the
// process.
std::shared_ptr<TNullTexture> GetNullTexture();

}  // namespace TL50
