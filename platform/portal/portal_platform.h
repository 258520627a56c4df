// What the games-portal bridge needs of the running engine: the host's
// window, the master volume, the cursor and the pointer capture. The
// engine's own (EnginePortalPlatform) reaches them through the engine
// object and does nothing while there is none; tests give a recording one.
//
// Main thread only.
#pragma once

#include <cstdint>

namespace TL50 {

class IPortalPlatform {
 public:
  virtual ~IPortalPlatform() = default;
  // The window given with "-wnd="; 0 when none.
  virtual uintptr_t GetHostWindow() = 0;
  // The master volume (group -1); 0 without a sound manager.
  virtual float GetMasterVolume() = 0;
  virtual void SetMasterVolume(float volume) = 0;
  // Hides the game's cursor and shows the system arrow in its place.
  virtual void HideGameCursor() = 0;
  // Sets the game's current cursor image again and shows it.
  virtual void RestoreGameCursor() = 0;
  // Lets go of the pointer when the window holds it.
  virtual void ReleasePointerCapture() = 0;
};

IPortalPlatform& EnginePortalPlatform();

}  // namespace TL50
