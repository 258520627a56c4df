/*
 * Switches the game cursor while the pointer is over this picture window and no other window of
 * its modal window lies above it there. Init loads the rollover cursor sprite named by the style.
 * OnMouseMove checks what is under the pointer, sets the rolled-over state and tracks when the
 * pointer leaves. SetRolledOver calls OnRollover only when the state changes, and subclasses can
 * override CanRollOver and OnRollover. Cursor changes are skipped while an item is held or an
 * ability is active.
 */
#include "game/hud/rollover_window.h"

#include "core/base/debug_log.h"
#include "core/texture/surface_texture.h"
#include "core/window/modal_window.h"
#include "core/window/window_style.h"
#include "game/app/game_app.h"
#include "game/hud/find_child_spider.h"
#include "game/world/inventory_model.h"

namespace TL50 {

TRolloverWindow::TRolloverWindow() = default;

// Using this function's own address gives a unique id without a Create function.
const void* TRolloverWindow::GetClassId() { return reinterpret_cast<const void*>(&TRolloverWindow::GetClassId); }

TRolloverWindow::~TRolloverWindow() {
  // During destruction the OnRollover reached here is this class's version, not a subclass's, so
  // this step resets only the cursor.
  if (mRolledOver) {
    TrackMouseLeave(false);
    SetRolledOver(false);
  }
}

void TRolloverWindow::Init(TWindowStyle& style) {
  TImage::Init(style);
  const TString cursor = style.GetString("cursor", "cursor");
  mAlwaysOnTop = style.GetBool("alwaysontop", false);
  const TString textureName = TString::Format("cursor/%s", cursor.CStr());
  if (TTextureHandle texture = TL50::GetTexture(textureName)) {
    // Without the texture there is no rollover cursor, so OnRollover and the cursor refresh in
    // OnMouseMove do nothing.
    mRolloverCursor = TSprite::Create(0, texture);
  } else {
    WriteLogLine(TString::Format("%s[%s]: no rollover cursor \"%s\"", GetClassName(), GetName().CStr(),
                                 textureName.CStr()));
  }
}

TWindow* TRolloverWindow::FindWindowAt(const TPoint& point) const {
  TModalWindow* root = GetModalParent();
  if (root == nullptr) return nullptr;
  const TPoint screen = ClientToScreen(point);
  // The walk takes the point in the root's parent's coordinates.
  TWindow* rootParent = root->GetParent();
  // Without a parent of the root, the screen point is used as it is.
  return TFindChildSpider::Find(root, rootParent != nullptr ? rootParent->ScreenToClient(screen) : screen);
}

bool TRolloverWindow::CursorIsFree() {
  TInventoryModel* inventory = TInventoryModel::GetInstance();
  return inventory != nullptr && !inventory->HasHeldItem() && !inventory->IsAbilityActive();
}

bool TRolloverWindow::OnMouseMove(const TPoint& point) {
  // Another window on top at the point stops the tracking and reports the move as not handled,
  // unless "alwaysontop" skips this check.
  if (!mAlwaysOnTop && FindWindowAt(point) != this) {
    TrackMouseLeave(false);
    return false;
  }
  if (!CanRollOver()) return false;
  TrackMouseLeave(true);
  if (!mRolledOver) {
    SetRolledOver(true);
    // The first move over the window only rolls over; later moves set the cursor again and check
    // the client rect.
    return true;
  }
  if (CursorIsFree() && mRolloverCursor) {
    if (TGameApp* app = TGameApp::GetInstance()) app->SetGameCursor(mRolloverCursor->GetTexture());
  }
  // A move that lands outside the client rect while still tracked rolls out here.
  if (GetClientRect().Contains(point)) return true;
  TrackMouseLeave(false);
  SetRolledOver(false);
  return true;
}

bool TRolloverWindow::OnMouseLeave() {
  if (mRolledOver) {
    TrackMouseLeave(false);
    SetRolledOver(false);
  }
  return TImage::OnMouseLeave();
}

void TRolloverWindow::OnRollover(bool over) {
  // With no cursor sprite, or with an item held or an ability active, neither the rollover cursor
  // nor the plain one is set.
  if (!mRolloverCursor || !CursorIsFree()) return;
  TGameApp* app = TGameApp::GetInstance();
  if (app == nullptr) return;
  if (over) {
    app->SetGameCursor(mRolloverCursor->GetTexture());
  } else {
    app->SetGameCursorByName("cursor/cursor");
  }
}

void TRolloverWindow::SetRolledOver(bool over) {
  // This guard keeps OnRollover to real changes, even when the leave and move paths both roll out.
  if (over == mRolledOver) return;
  mRolledOver = over;
  OnRollover(over);
}

}  // namespace TL50
