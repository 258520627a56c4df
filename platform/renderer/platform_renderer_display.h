// The renderer implementation's view of the display, answered from the
// engine's platform data and its shell.
#pragma once

#include "platform/platform_data.h"
#include "platform/renderer/renderer_display.h"

namespace TL50 {

class TPlatformRendererDisplay : public IRendererDisplay {
 public:
  explicit TPlatformRendererDisplay(TPlatformData& data) : mData(data) {}

  TPoint GetDisplayOffset() override { return mData.GetDisplayOffset(); }
  bool IsEmbedded() override { return mData.embedded; }
  float GetDisplayScale() override { return mData.viewportScale; }
  void SetDisplayScale(float scale) override { mData.viewportScale = scale; }
  void GetClientSize(int32_t* width, int32_t* height) override;
  int32_t GetMultisample() override;
  TPoint GetPointerPosition() override { return mData.shell->GetPointerPosition(); }
  bool IsFrameworkUp() override { return mData.shell->IsInitialised(); }

 private:
  TPlatformData& mData;
};

}  // namespace TL50
