// The bridge's services on the engine object.
#include "platform/engine/platform.h"
#include "platform/portal/portal_platform.h"
#include "platform/texture/cursor_texture.h"

namespace TL50 {

namespace {

// Each method looks up the platform singleton on every call and does nothing, or answers 0, while
// there is none.
class TEnginePortalPlatform : public IPortalPlatform {
 public:
  uintptr_t GetHostWindow() override {
    TPlatform* platform = TPlatform::GetInstance();
    return platform != nullptr ? platform->GetData()->hostWindow : 0;
  }
  float GetMasterVolume() override {
    TPlatform* platform = TPlatform::GetInstance();
    return platform != nullptr ? platform->GetMasterVolume() : 0.0f;
  }
  void SetMasterVolume(float volume) override {
    if (TPlatform* platform = TPlatform::GetInstance()) platform->SetMasterVolume(volume);
  }
  // Only the visible cursor changes here: data.cursorTexture and the hot spot are left untouched
  // for RestoreGameCursor.
  void HideGameCursor() override {
    TPlatform* platform = TPlatform::GetInstance();
    if (platform == nullptr) return;
    platform->ShowCursor(false);
    // The system arrow's image; the game's stays kept for the restore.
    ShowCursorTexture(TTextureHandle(), 0, 0);
  }
  void RestoreGameCursor() override {
    TPlatform* platform = TPlatform::GetInstance();
    if (platform == nullptr) return;
    TPlatformData& data = *platform->GetData();
    // The stored game cursor and hot spot are applied again before the cursor is shown, so the
    // arrow set by HideGameCursor does not stay.
    platform->SetCursor(data.cursorTexture, data.cursorHotSpotX, data.cursorHotSpotY);
    platform->ShowCursor(true);
  }
  void ReleasePointerCapture() override {
    TPlatform* platform = TPlatform::GetInstance();
    if (platform != nullptr && platform->GetData()->shell != nullptr) platform->GetData()->shell->CapturePointer(false);
  }
};

}  // namespace

IPortalPlatform& EnginePortalPlatform() {
  // A function-local static, built on the first call; its methods keep no state of their own, so
  // one shared instance serves every caller.
  static TEnginePortalPlatform platform;
  return platform;
}

}  // namespace TL50
