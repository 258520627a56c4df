// What the renderer implementation reads of the display it draws on: where
// the game lies in the back buffer, the scale of an embedded game, the
// window's client size, the back buffer's multisampling, the pointer and
// whether the device framework is up. The engine answers from its platform
// data and shell (TPlatformRendererDisplay); tests answer what they like.
#pragma once

#include <cstdint>

#include "core/base/rect.h"

namespace TL50 {

class IRendererDisplay {
 public:
  virtual ~IRendererDisplay() = default;

  // Where the game area lies inside the back buffer.
  virtual TPoint GetDisplayOffset() = 0;
  // The game draws into a host's window, scaled by the display scale.
  virtual bool IsEmbedded() = 0;
  virtual float GetDisplayScale() = 0;
  virtual void SetDisplayScale(float scale) = 0;
  // The device window's client size in pixels.
  virtual void GetClientSize(int32_t* width, int32_t* height) = 0;
  // The back buffer's samples per pixel as a display mode reports it
  // (0 when not multisampled).
  virtual int32_t GetMultisample() = 0;
  // The pointer in back-buffer pixels.
  virtual TPoint GetPointerPosition() = 0;
  // False once the device framework has shut down (or before it started).
  virtual bool IsFrameworkUp() = 0;
};

}  // namespace TL50
