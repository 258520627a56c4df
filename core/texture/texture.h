// The texture interface: an asset that can be drawn as a quad and measured.
//
// Only the operations the renderer calls are declared so far; the texture
// classes themselves (file- and memory-backed surfaces, proxies into atlas
// pages, the null texture) implement them.
#pragma once

#include <cstdint>
#include <memory>

#include "core/asset/asset.h"

namespace TL50 {

// The part of a device surface an image occupies, as fractions of the
// surface's size.
struct TTextureSourceRect {
  float u = 0.0f;
  float v = 0.0f;
  float width = 1.0f;
  float height = 1.0f;
};

class TTexture : public TAsset {
 public:
  static const void* GetClassId();
  const char* GetClassName() const override { return "TTexture"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TAsset::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TTexture() override;

  // The image size in pixels.
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
  // Kept in system memory only; never bound for drawing.
  virtual bool IsSlow() = 0;
  // Usable as the target of a render-target pass.
  virtual bool IsRenderTarget() = 0;
  // True when the image fills only part of its device surface; the rectangle
  // tells which part, the flag whether it is stored turned by a quarter turn.
  virtual bool GetSourceRect(TTextureSourceRect& rect, bool& rotated) = 0;
};

using TTextureHandle = std::shared_ptr<TTexture>;

}  // namespace TL50
