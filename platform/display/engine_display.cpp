/*
 * Runs one display request from start to end, calling the platform's services both before the
 * device is set up and after it.
 */
#include "platform/display/engine_display.h"

namespace TL50 {

void SetEngineDisplay(TPlatformData& data, int32_t width, int32_t height, bool fullscreen,
                      bool letterbox, int32_t multisample) {
  IPlatformServices* services = data.services;
  if (services != nullptr) {
    services->EnsureRenderer();
    services->DiscardCurrentLoad();
    services->EnsureRootScreen(width, height);
  }
  data.SetDisplay(width, height, fullscreen, letterbox, multisample);
  // Without services, only the window and device are set up.
  if (services == nullptr) return;
  services->SetRendererOption("initcache", "1");
  services->SetRendererOption("width", TString::Format("%d", width));
  services->SetRendererOption("height", TString::Format("%d", height));
  services->ReplaceTopClipRect(TRect(0, 0, width, height));
  services->EnsureTextRasteriser();
}

}  // namespace TL50
