// Cursor selection: the system cursor with an image's "_hardware" variant,
// or the software cursor window drawing the image at the pointer.
#include "core/base/debug_log.h"
#include "core/file/file_api.h"
#include "core/prefs/prefs_db.h"
#include "core/sprite/sprite.h"
#include "core/texture/surface_texture.h"
#include "core/window/window_manager.h"
#include "game/app/game_app.h"
#include "game/app/pref_values.h"
#include "game/windows/custom_cursor.h"
#include "game/world/room_manager.h"
#include "platform/engine/platform.h"

namespace TL50 {

namespace {

constexpr const char kDefaultCursor[] = "cursor/cursor";

void SetSystemCursor(const TTextureHandle& texture) {
  if (TPlatform* platform = TPlatform::GetInstance()) platform->SetCursor(texture, 0, 0);
}

// The image's "_hardware" variant as the system cursor; false when it has
// none (the system cursor then keeps its image).
bool ShowHardwareVariant(const TTextureHandle& texture) {
  if (!texture) return false;
  const TString fileName = texture->GetFileName();
  for (const char* suffix : {"_hardware.png", "_hardware.jpg"}) {
    const TString variant = TString::Format("%s%s", fileName.CStr(), suffix);
    if (!FileExists(variant)) continue;
    TTextureHandle image = GetTexture(variant);
    if (!image) continue;
    SetSystemCursor(image);
    return true;
  }
  return false;
}

}  // namespace

bool TGameApp::IsHardwareCursorEnabled() { return GetPrefInt("enableHardwareCursor", 0, TPrefsDB::kGlobalUser) > 0; }

void TGameApp::SetGameCursorByName(const TString& name) { SetGameCursor(GetTexture(name)); }

void TGameApp::SetGameCursor(const TTextureHandle& requested) {
  TTextureHandle texture = requested;
  if (!texture) {
    WriteLogLine("SetGameCursor: the cursor image is missing; showing \"cursor/cursor\"");
    texture = GetTexture(kDefaultCursor);
  }
  TSpriteHandle sprite = TSprite::Create(0, GetTexture(TString("")));
  if (!texture) {
    // Not even the default image: the system arrow, so a pointer shows.
    WriteLogLine("SetGameCursor: \"cursor/cursor\" is missing too; showing the system arrow");
    SetSystemCursor(TTextureHandle());
    ShowHardwareCursor(true);
  } else if (IsHardwareCursorEnabled()) {
    if (texture->GetFileName() == kDefaultCursor) {
      SetSystemCursor(TTextureHandle());
      ShowHardwareCursor(true);
    } else {
      TTextureHandle shown = texture;
      TRoomManager* rooms = TRoomManager::GetInstance();
      TMapNode* node = rooms != nullptr ? rooms->GetCurrentNode() : nullptr;
      if (node != nullptr && node->IsDragging()) {
        sprite->SetTexture(texture);
        shown = GetTexture("cursor/grab");
      }
      ShowHardwareVariant(shown);
    }
  } else {
    sprite->SetTexture(texture);
    ShowHardwareCursor(false);
  }
  if (TCustomCursor* cursor = GetCustomCursor()) cursor->SetCursor(sprite, TVec2(0.0f, 0.0f));
}

void TGameApp::ToggleMouseCursor() {
  SetPrefInt("enableHardwareCursor", IsHardwareCursorEnabled() ? 0 : 1, TPrefsDB::kGlobalUser);
  SetGameCursorByName(kDefaultCursor);
}

void TGameApp::CreateCursorWindow() {
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return;
  mCustomCursor = new TCustomCursor();
  manager->AddOverlayWindow(mCustomCursor);
}

void TGameApp::ClearCursorWindow() {
  if (TCustomCursor* cursor = GetCustomCursor()) cursor->SetCursor(TSpriteHandle(), TVec2(0.0f, 0.0f));
}

// The overlays own the window: it is only handed out while they hold it.
TCustomCursor* TGameApp::GetCustomCursor() const {
  TWindowManager* manager = GetWindowManager();
  if (mCustomCursor == nullptr || manager == nullptr) return nullptr;
  for (TWindow* overlay : manager->GetOverlays()) {
    if (overlay == mCustomCursor) return mCustomCursor;
  }
  return nullptr;
}

}  // namespace TL50
