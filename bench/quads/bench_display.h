// The display the drawing benchmarks give the renderer implementation: a
// fixed client size at the window's origin, no scaling or multisampling.
#pragma once

#include "platform/renderer/dx_renderer_impl.h"

namespace TrellisBench {

class TBenchDisplay : public TL50::IRendererDisplay {
 public:
  TBenchDisplay(int32_t width, int32_t height) : mWidth(width), mHeight(height) {}
  TL50::TPoint GetDisplayOffset() override { return TL50::TPoint(0, 0); }
  bool IsEmbedded() override { return false; }
  float GetDisplayScale() override { return 1.0f; }
  void SetDisplayScale(float) override {}
  void GetClientSize(int32_t* width, int32_t* height) override {
    *width = mWidth;
    *height = mHeight;
  }
  int32_t GetMultisample() override { return 0; }
  TL50::TPoint GetPointerPosition() override { return TL50::TPoint(0, 0); }
  bool IsFrameworkUp() override { return true; }

 private:
  int32_t mWidth;
  int32_t mHeight;
};

}  // namespace TrellisBench
