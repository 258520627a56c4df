// What the window procedure, the frame loop and the display set-up need of
// the engine object and the services it holds (window manager, renderer,
// assets and loader, text rasteriser, sound, game state).
//
// The engine object implements it and hands it to the platform data for as
// long as it exists; while the platform data has none, the engine object
// counts as not existing (the window procedure does nothing, no event is
// delivered). Every call is made on the main thread.
#pragma once

#include <cstdint>

#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "platform/device/device_types.h"
#include "platform/device_event.h"

namespace TL50 {

class IPlatformServices {
 public:
  virtual ~IPlatformServices() = default;

  // ---- Window manager ------------------------------------------------------
  virtual bool HasWindowManager() = 0;
  // The window manager's mouse-button block (on while an interactive movie
  // plays): mouse buttons and the wheel give no events.
  virtual bool IsMouseInputBlocked() = 0;
  // Stops the window script's movie, when the window manager has a script.
  virtual void StopWindowScriptMovie() = 0;
  // Makes the root screen (a TScreen sized width x height, the root modal
  // window) when the window manager has none yet.
  virtual void EnsureRootScreen(int32_t width, int32_t height) = 0;

  // ---- Renderer ------------------------------------------------------------
  // The pointer in game pixels (GameCursorPosition of the platform data,
  // less nothing else while drawing goes to a render target).
  virtual TPoint GetCursorPosition() = 0;
  virtual void ToggleStatsDisplay() = 0;
  // Creates the renderer singleton when it does not exist.
  virtual void EnsureRenderer() = 0;
  virtual void SetRendererOption(const TString& key, const TString& value) = 0;
  // Pops the top clip rectangle and pushes this one.
  virtual void ReplaceTopClipRect(const TRect& rect) = 0;
  virtual void SetRendererScreenSize(int32_t width, int32_t height) = 0;
  // Forgets the device states applied so far (the next draw sets them all).
  virtual void ResetAppliedRenderState() = 0;
  virtual void HandleDeviceEvent(TDeviceEvent event) = 0;
  virtual void LockRenderer() = 0;
  virtual void UnlockRenderer() = 0;
  // Chooses the texture formats for an adapter; false when none fits.
  virtual bool SelectTextureFormats(int32_t adapter, uint32_t deviceType,
                                    TDeviceFormat adapterFormat) = 0;
  // Applies the stored cursor image and hot spot again.
  virtual void ReapplyCursor() = 0;

  // ---- Text ----------------------------------------------------------------
  // Creates the vector-font rasteriser when it does not exist.
  virtual void EnsureTextRasteriser() = 0;
  virtual void CalibrateText() = 0;

  // ---- Assets and the background loader -----------------------------------
  virtual void ReleaseAllAssets() = 0;
  virtual void RestoreAllAssets() = 0;
  // Sets the loader's discard-current-load flag under its flag mutex.
  virtual void DiscardCurrentLoad() = 0;

  // ---- Sound (each a no-op while there is no sound manager) --------------
  virtual void SetSoundSuspended(bool suspended) = 0;
  // The sound manager's per-frame step; called every second frame.
  virtual void UpdateSound() = 0;
  virtual void NotifySoundCloseListeners() = 0;

  // ---- Game state ----------------------------------------------------------
  virtual void SetGameStateInt(const TString& key, int32_t value) = 0;

  // ---- Windows shown over the game ------------------------------------------
  // Repaints windows other layers show over the game (the movie host's) when
  // the game window becomes active again in dialog-box mode.
  virtual void RedrawChildWindows() = 0;
};

}  // namespace TL50
