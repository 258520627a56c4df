/*
 * Extends the engine button with a disabled picture on its own layer, a tool tip, and a cursor
 * reset on rollover. Init adds the picture from "graphics" entry 4. PostChildrenInit resolves the
 * tool tip text once. OnStateChanged shows the disabled layer while the button is not enabled and
 * runs an optional action. OnMouseHover places the tip inside the screen margins and starts an
 * animation that keeps the tip updated. A script binding lets the window script enable or disable
 * the button.
 */
#include "game/hud/quill_button.h"

#include <algorithm>

#include "core/script/lua_wrappers.h"
#include "core/texture/surface_texture.h"
#include "core/window/image.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"
#include "core/window/window_style.h"
#include "game/app/game_app.h"
#include "game/app/window_script_globals.h"
#include "game/hud/hud_script.h"
#include "game/world/inventory_model.h"

namespace TL50 {

namespace {
}  // namespace

TQuillButton::TQuillButton() {
  if (TWindowScriptGlobals* globals = TWindowScriptGlobals::GetInstance()) {
    globals->Bind(this, "SetButtonEnabled", this, &TQuillButton::SetEnabled);
  }
}

TQuillButton::~TQuillButton() = default;

TWindow* TQuillButton::Create() { return new TQuillButton(); }

const void* TQuillButton::GetClassId() { return reinterpret_cast<const void*>(&TQuillButton::Create); }

void TQuillButton::Init(TWindowStyle& style) {
  TButton::Init(style);
  std::unique_ptr<TLuaTable> graphics(style.GetTable("graphics"));
  // With no table under "graphics", Init returns before FitToChildren, so the button keeps the
  // size the base button gave it.
  if (graphics == nullptr) return;
  {
    lua_State* L = graphics->GetState();
    TLuaStackGuard guard(L);
    graphics->Push();
    if (!lua_istable(L, -1)) return;
  }
  const TString name = graphics->GetStringAt(4.0, TString(""));
  if (!name.IsEmpty()) {
    auto* picture = new TImage();
    // The texture is set even when GetTexture finds nothing for the name.
    picture->SetImage(GetTexture(name), 1.0f);
    picture->SetName("image4");
    SetLayer(kDisabledLayer);
    AddChild(picture, true);
  }
  FitToChildren();
}

void TQuillButton::PostChildrenInit(TWindowStyle& style) {
  TButton::PostChildrenInit(style);
  const TString label = style.GetString("tooltip", "");
  if (label.IsEmpty()) return;
  // The text is looked up once here, so a string-table change after init does not reach the tip.
  mToolTipText = HudTableText(label);
  mToolTip = std::make_unique<TToolTipWrapper>();
}

void TQuillButton::SetEnabled(bool enabled) {
  // The compare uses the enabled flag, so a call that matches the current state does nothing.
  if (((GetFlags() & kWindowEnabled) != 0) == enabled) return;
  SetActive(enabled);
  // Passing the current state as both the new and old state redraws the layer for the new enabled
  // flag without changing the button state.
  OnStateChanged(GetState(), GetState());
}

void TQuillButton::OnStateChanged(uint32_t newState, uint32_t oldState) {
  if (newState == kRollover) {
    TInventoryModel* inventory = TInventoryModel::GetInstance();
    const bool busy = inventory != nullptr && (inventory->HasHeldItem() || inventory->IsAbilityActive());
    TGameApp* app = TGameApp::GetInstance();
    // The arrow cursor is restored only when no item is held and no ability is in use, so those
    // cursors are not replaced.
    if (!busy && app != nullptr) app->SetGameCursorByName("cursor/cursor");
  }
  if ((GetFlags() & kWindowEnabled) != 0) {
    TButton::OnStateChanged(newState, oldState);
  } else {
    // While disabled, the base handling is skipped and the disabled picture stays shown whatever
    // the state.
    SetLayer(kDisabledLayer);
  }
  if (mStateAction) mStateAction->Do(this);
  if (newState == kNormal && mToolTip) mToolTip->Hide();
}

bool TQuillButton::OnMouseHover(const TPoint& point) {
  if (!mToolTip) return true;
  // A pointer that came to rest here without moving (a dialog over the
  // button closed by a key) has not yet made the button watch for it to
  // leave: it does now, so the tip goes with the hover, also when a dialog
  // opens over the button.
  if (GetState() == kNormal && !TButton::OnMouseMove(point)) return true;
  TPoint at = ClientToScreen(point);
  TWindowManager* manager = GetWindowManager();
  TScreen* screen = manager != nullptr ? manager->GetScreen() : nullptr;
  if (screen != nullptr) {
    // The tip point is kept 30 px from the top and bottom and 100 px from the sides. For example,
    // on an 800x600 screen, (790, 10) becomes (700, 30).
    at.y = std::min(at.y, screen->GetHeight() - 30);
    at.y = std::max(at.y, 30);
    at.x = std::max(at.x, 100);
    at.x = std::min(at.x, screen->GetWidth() - 100);
  }
  mToolTip->Show(this, mToolTipText, at.x, at.y);
  // The animation keeps the tip updated. OnAnimate returns false when there is no tip, which ends
  // it.
  StartAnim(kWindowAnimPeriodMs, 1);
  return true;
}

bool TQuillButton::OnAnimate() {
  if (!mToolTip) return false;
  mToolTip->Update(0);
  return true;
}

}  // namespace TL50
