/*
 * Turns a texture into the hardware cursor: it loads the texture if needed and hands level 0 of
 * its device texture to the device with the hot spot, and an empty handle resets the cursor to
 * none. Each failure is logged and leaves the cursor as it was.
 */
#include "platform/texture/cursor_texture.h"

#include "core/base/debug_log.h"
#include "core/base/device_result_codes.h"
#include "core/base/typed_format.h"
#include "platform/texture/dx_texture_data.h"

namespace TL50 {

void ShowCursorTexture(const TTextureHandle& texture, int32_t hotSpotX, int32_t hotSpotY) {
  TGraphicsDevice* device = GetGraphicsDevice();
  // Without a graphics device there is nothing to change, and nothing is logged.
  if (device == nullptr) return;
  if (!texture) {
    device->SetCursorProperties(0, 0, TDeviceSurfaceHandle());
    return;
  }
  // LoadNow runs only when loading has not begun.
  if (texture->GetLoadState() == kAssetNotLoaded) texture->LoadNow();
  TDeviceTextureHandle deviceTexture = GetDeviceTexture(texture);
  if (!deviceTexture) {
    WriteLogLine("ERROR setting cursor: Cursor surface null.");
    return;
  }
  TDeviceSurfaceHandle surface;
  uint32_t result = deviceTexture->GetSurfaceLevel(0, &surface);
  if (result != kDeviceOk) {
    WriteLogLine("ERROR setting cursor: GetSurfaceLevel failed.");
    WriteLogLine(TypedFormat("DX Error: %s (0x%x), File %s, Line %d", GetDxErrorText(result), result,
                             "cursor_texture", __LINE__));
    return;
  }
  // The hot spot is passed as unsigned, so it is expected to be non-negative.
  result = device->SetCursorProperties(uint32_t(hotSpotX), uint32_t(hotSpotY), surface);
  if (result != kDeviceOk) {
    WriteLogLine(TypedFormat("DX Error: %s (0x%x), File %s, Line %d", GetDxErrorText(result), result,
                             "cursor_texture", __LINE__));
  }
}

}  // namespace TL50
