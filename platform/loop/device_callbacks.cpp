// The device life cycle as the engine follows it: which devices it accepts,
// what it changes in the requested settings, and what happens when the
// device is created, reset, lost and destroyed.
#include "core/base/debug_log.h"
#include "core/base/device_result_codes.h"
#include "core/settings/global_settings.h"
#include "platform/loop/platform_callbacks.h"

namespace TL50 {

namespace {

// The pixel-shader version last written to the log (0: none yet).
uint32_t gLoggedPixelShaderVersion = 0;

// Logs the reason and returns false, so each check in AcceptDevice can reject in one statement.
bool Refuse(const char* reason) {
  WriteLogLine(reason);
  return false;
}

}  // namespace

// Checks run in order and the first failure rejects the candidate; the windowed flag is not used,
// and only an X8R8G8B8 back buffer passes the final test.
bool AcceptDevice(const TDeviceCaps& caps, TDeviceFormat adapterFormat,
                  TDeviceFormat backBufferFormat, bool /*windowed*/, void* context) {
  TPlatformData* data = static_cast<TPlatformData*>(context);
  // The "disablealphatest" switch skips the greater-or-equal alpha compare requirement.
  if (!IsEnabled("disablealphatest") && (caps.alphaCompareCaps & kCompareCapsGreaterEqual) == 0) {
    return Refuse("Device failed: No support for alpha test D3DCMP_GREATEREQUAL");
  }
  // A failed texture-format selection rejects without a log line; with no services this check is
  // skipped.
  if (data->services != nullptr &&
      !data->services->SelectTextureFormats(caps.adapter, caps.deviceType, adapterFormat)) {
    return false;
  }
  TGraphicsDevice* device = GetGraphicsDevice();
  // With no graphics device every query fails, so the candidate is rejected at the alpha-blending
  // check.
  auto supports = [&](uint32_t usage) {
    return device != nullptr &&
           device->CheckDeviceFormat(uint32_t(caps.adapter), caps.deviceType, adapterFormat, usage,
                                     TDeviceResourceType::kTexture,
                                     backBufferFormat) == kDeviceOk;
  };
  if (!supports(kDeviceUsageQueryPostPixelShaderBlending)) {
    return Refuse("Device failed: No support for alpha blending.");
  }
  if (!supports(kDeviceUsageQueryWrapAndMip)) {
    return Refuse("Device failed: No support for texture wrapping and mipmapping.");
  }
  if (!supports(kDeviceUsageRenderTarget)) {
    return Refuse("Device failed: No support for render target textures.");
  }
  if ((caps.caps2 & kCaps2DynamicTextures) == 0) {
    return Refuse("Device failed: No support for dynamic textures.");
  }
  // Only a version different from the last one logged is written, so repeated candidates with the
  // same caps log once.
  if (caps.pixelShaderVersion != gLoggedPixelShaderVersion) {
    WriteLogLine(TString::Format("Pixel Shader Version: %x", caps.pixelShaderVersion));
    gLoggedPixelShaderVersion = caps.pixelShaderVersion;
  }
  // With "needshaders" enabled, pixel shader 1.4 and vertex shader 1.1 are both required.
  if (IsEnabled("needshaders")) {
    if (caps.pixelShaderVersion < PixelShaderVersion(1, 4)) {
      return Refuse("Device failed: No support for pixel shader 1.4.");
    }
    if (caps.vertexShaderVersion < VertexShaderVersion(1, 1)) {
      return Refuse("Device failed: No support for vertex shader 1.1.");
    }
  }
  return backBufferFormat == TDeviceFormat::kX8R8G8B8;
}

bool ModifyDeviceSettings(TDeviceSettings* settings, void* /*context*/) {
  // Multithreaded creation is always requested; a lockable back buffer only when multisampling is
  // off (type 0).
  settings->behaviorFlags |= kCreateMultithreaded;
  if (settings->multisampleType == 0) settings->presentFlags |= kPresentFlagLockableBackBuffer;
  return true;
}

bool OnDeviceCreated(void* context) {
  TPlatformData* data = static_cast<TPlatformData*>(context);
  IPlatformServices* services = data->services;
  // Without services there is nothing to notify, yet creation still succeeds.
  if (services == nullptr) return true;
  const TDeviceSettings settings = data->shell->GetDeviceSettings();
  // Texture formats are chosen again for the settings the shell actually picked, before the
  // created event.
  services->SelectTextureFormats(settings.adapter, settings.deviceType, settings.adapterFormat);
  services->HandleDeviceEvent(TDeviceEvent::kDeviceCreated);
  return true;
}

bool OnDeviceReset(void* context) {
  TPlatformData* data = static_cast<TPlatformData*>(context);
  IPlatformServices* services = data->services;
  if (services == nullptr) return true;
  // A load in progress is queued again rather than kept.
  services->DiscardCurrentLoad();
  services->HandleDeviceEvent(TDeviceEvent::kDeviceReset);
  // Uploads from the loader wait until every asset is back.
  services->LockRenderer();
  // The window is treated as focused after a reset.
  data->SetFocusState(true);
  const TDeviceSettings settings = data->shell->GetDeviceSettings();
  services->SelectTextureFormats(settings.adapter, settings.deviceType, settings.adapterFormat);
  // Assets are restored after the reset event and texture selection, all inside the renderer lock
  // taken above.
  services->RestoreAllAssets();
  services->HandleDeviceEvent(TDeviceEvent::kDeviceResetDone);
  services->SetRendererOption("initcache", "1");
  services->CalibrateText();
  services->ReapplyCursor();
  // Pairs with LockRenderer above; every path through this function reaches it.
  services->UnlockRenderer();
  return true;
}

void OnDeviceLost(void* context) {
  TPlatformData* data = static_cast<TPlatformData*>(context);
  // The device is about to be reset.
  data->deviceLost = false;
  // Sound suspension is updated even when services are absent, before the early return.
  data->UpdateSoundSuspension();
  if (data->services == nullptr) return;
  // Handlers see the lost event before the assets are released.
  data->services->HandleDeviceEvent(TDeviceEvent::kDeviceLost);
  data->services->ReleaseAllAssets();
}

void OnDeviceDestroyed(void* context) {
  TPlatformData* data = static_cast<TPlatformData*>(context);
  if (data->services == nullptr) return;
  data->services->HandleDeviceEvent(TDeviceEvent::kDeviceDestroyed);
  data->services->ReleaseAllAssets();
}

void OnFrameworkDeviceLost(void* context) {
  TPlatformData* data = static_cast<TPlatformData*>(context);
  // The flag is set only while the window is active; OnDeviceLost clears it again.
  if (data->services == nullptr || !data->active) return;
  data->deviceLost = true;
  data->UpdateSoundSuspension();
}

void OnFrameworkShutdown(void* /*context*/) { SetGlobalSetting("shutdown", "1"); }

}  // namespace TL50
