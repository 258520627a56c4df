/*
 * Creates the calibration render target and exposes a locked texture's pixels as a TGlyphPixels
 * for the rasteriser.
 */
#include "core/text/text_target.h"

#include <cstring>

#include "core/texture/surface_texture.h"

namespace TL50 {

TTextureHandle CreateCalibrationTarget() {
  return CreateRenderTargetTexture(800, 512, false, kSurfaceRenderTarget);
}

bool LockTargetPixels(const TTextureHandle& texture, int32_t mode, TGlyphPixels* pixels) {
  uint32_t* words = nullptr;
  int32_t pitch = 0;
  if (texture == nullptr || !texture->Lock(&words, &pitch, mode)) return false;
  pixels->bytes = reinterpret_cast<uint8_t*>(words);
  pixels->width = texture->GetWidth();
  pixels->height = texture->GetHeight();
  // The pitch comes in 32-bit words; 800 words give 3200 bytes.
  pixels->pitch = pitch * 4;
  return true;
}

void UnlockTargetPixels(const TTextureHandle& texture) {
  if (texture != nullptr) texture->Unlock();
}

}  // namespace TL50
