// The ordinary texture whose pixels live in a device surface of its own.
// Declared here as far as the renderer and the texture tracker use it.
#pragma once

#include <cstdint>
#include <memory>

#include "core/texture/texture.h"

namespace TL50 {

class TSurfaceTexture : public TTexture {
 public:
  static const void* GetClassId();
  const char* GetClassName() const override { return "TSurfaceTexture"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TTexture::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TSurfaceTexture() override;

  // The size of the device surface, which may be larger than the image;
  // (0, 0) without one.
  virtual void GetSurfaceSize(int32_t& width, int32_t& height) = 0;
};

using TSurfaceTextureHandle = std::shared_ptr<TSurfaceTexture>;

}  // namespace TL50
