/*
 * Answers the client size from the shell's window and the multisample count from the platform
 * data's display mode.
 */
#include "platform/renderer/platform_renderer_display.h"

namespace TL50 {

void TPlatformRendererDisplay::GetClientSize(int32_t* width, int32_t* height) {
  *width = mData.shell->GetWindowWidth();
  *height = mData.shell->GetWindowHeight();
}

int32_t TPlatformRendererDisplay::GetMultisample() {
  int32_t multisample = 0;
  // Only the multisample output is requested; the other four are passed as null.
  mData.GetDisplayMode(nullptr, nullptr, nullptr, nullptr, &multisample);
  return multisample;
}

}  // namespace TL50
