/*
 * Helpers the room's object windows share. Each one reaches a global (the inventory model, the
 * game app, or the window manager and its script) and gives a neutral result (false, empty text,
 * 0, or no action) when that global is missing. BoundRoomPosition and CountOneMore keep values
 * from saves and scripts within range. ShowCarriedPictureOnCursor combines a texture lookup, the
 * screen size and the custom cursor.
 */
#include "game/world/world_object_support.h"

#include <algorithm>
#include <utility>

#include "core/base/debug_log.h"
#include "core/base/log_once.h"
#include "core/script/lua_wrappers.h"
#include "core/sprite/sprite.h"
#include "core/texture/surface_texture.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/app/game_app.h"
#include "game/windows/custom_cursor.h"
#include "game/windows/quill_sound.h"
#include "game/world/inventory_model.h"

namespace TL50 {

bool IsItemHeld() {
  TInventoryModel* inventory = TInventoryModel::GetInstance();
  return inventory != nullptr && inventory->HasHeldItem();
}

bool IsAbilityInUse() {
  TInventoryModel* inventory = TInventoryModel::GetInstance();
  return inventory != nullptr && inventory->IsAbilityActive();
}

TPoint BoundRoomPosition(const TPoint& point, const TString& who) {
  // Each coordinate is clamped on its own: (2000000, -5) becomes (1000000, -5). A line is logged
  // only when the point actually changed.
  const TPoint bounded(std::clamp(point.x, -kRoomPositionLimit, kRoomPositionLimit),
                       std::clamp(point.y, -kRoomPositionLimit, kRoomPositionLimit));
  if (bounded.x != point.x || bounded.y != point.y) {
    WriteLogLine(TString::Format("%s: (%d, %d) is beyond the room's reach of %d pixels; placed at (%d, %d)", who.CStr(),
                                 point.x, point.y, kRoomPositionLimit, bounded.x, bounded.y));
  }
  return bounded;
}

// The count is checked before adding, so INT32_MAX stays INT32_MAX instead of overflowing.
int32_t CountOneMore(int32_t count) { return count < INT32_MAX ? count + 1 : count; }

void SetGameCursorNamed(const char* name) {
  if (TGameApp* app = TGameApp::GetInstance()) app->SetGameCursorByName(name);
}

TString WorldScriptString(const char* name) {
  TWindowManager* manager = GetWindowManager();
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  // A missing manager or script gives an empty text rather than failing.
  return script != nullptr ? script->GetGlobalString(name) : TString("");
}

float WorldScriptNumber(const char* name) {
  TWindowManager* manager = GetWindowManager();
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  return script != nullptr ? float(script->GetGlobalNumber(name)) : 0.0f;
}

void PlayCollectedObjectSound(TWindow* owner, const TString& file) {
  if (owner == nullptr) return;
  auto* sound = new TQuillSound();
  // The file plays only after the owner accepts the sound as a child; when AddChild refuses,
  // nothing plays.
  if (!owner->AddChild(sound, true)) return;
  sound->PlayFile(file, WorldScriptNumber("gCollectedObjectVolume"), 100, 100, 0, TString("soundfx"));
}

std::vector<TString> ReadTableNames(const TLuaTable* table) {
  std::vector<TString> names;
  // Lua arrays start at 1. The loop stops at the first empty text, so a gap ends the list. A null
  // table never enters the loop and gives an empty vector.
  for (int32_t index = 1; table != nullptr; ++index) {
    TString name = table->GetStringAt(double(index), TString(""));
    if (name.IsEmpty()) break;
    names.push_back(std::move(name));
  }
  return names;
}

void ShowCarriedPictureOnCursor(const char* className, const TString& objectName, const TString& image,
                                const TPoint& grab) {
  TTextureHandle texture = GetTexture(image);
  if (!texture) {
    // The once-key combines the class and the image, so each missing picture is reported a single
    // time. The code still goes on to set the cursor, with an empty texture.
    WriteLogLineOnce(TString(className).Concat(" picture:").Concat(image),
                     TString::Format("%s[%s]: the carried picture \"%s\" is missing; the cursor shows nothing",
                                     className, objectName.CStr(), image.CStr()));
  }
  TWindowManager* manager = GetWindowManager();
  TWindow* screen = manager != nullptr ? manager->GetScreen() : nullptr;
  const int32_t width = texture ? texture->GetWidth() : 0;
  const int32_t height = texture ? texture->GetHeight() : 0;
  // The limit is the farthest top-left the picture may reach. A 1024x768 screen and a 100x50
  // picture give (924, 768-50-116 = 602). Without a screen the limit is (0, 0).
  const TPoint limit(screen != nullptr ? screen->GetWidth() - width : 0,
                     screen != nullptr ? screen->GetHeight() - height - kRoomHudHeight : 0);
  TGameApp* app = TGameApp::GetInstance();
  if (TCustomCursor* cursor = app != nullptr ? app->GetCustomCursor() : nullptr) {
    cursor->SetCursor(TSprite::Create(0, texture), TVec2(float(grab.x), float(grab.y)), limit);
  }
}

}  // namespace TL50
