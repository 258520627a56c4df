/*
 * Turns pointer events on one inventory slot into picking its item up, putting a held item back
 * and showing the item's description, asking the owning bar for the slot's text and for the
 * pick-up. A press arms the slot and starts an animation whose steps OnAnimate counts. Moves, the
 * leave and the release then read and reset the shared press flags.
 */
#include "game/world/inventory_button.h"

#include "game/app/game_app.h"
#include "game/hud/dialog_window.h"
#include "game/windows/top_modal_search.h"
#include "game/world/inventory_model.h"
#include "game/world/inventory_window.h"

namespace TL50 {

namespace {

void DefaultCursor() {
  if (TGameApp* app = TGameApp::GetInstance()) app->SetGameCursorByName("cursor/cursor");
}

}  // namespace

bool TInventoryButton::AbilityActive() {
  TInventoryModel* model = TInventoryModel::GetInstance();
  return model != nullptr && model->IsAbilityActive();
}

bool TInventoryButton::ItemHeld() {
  TInventoryModel* model = TInventoryModel::GetInstance();
  return model != nullptr && model->HasHeldItem();
}

void TInventoryButton::ShowDescription(bool show, const TString& text) {
  if (TDialogWindow* dialog = WindowCast<TDialogWindow>(FindUnderTopModal("hud_dialogwindow"))) {
    dialog->ShowMessage(text, show);
  }
}

bool TInventoryButton::OnMouseDown(const TPoint& point) {
  const bool handled = TButton::OnMouseDown(point);
  // A press while an item is already held, or an ability is active, does not re-arm the slot. The
  // release that follows can then put the held item back.
  if (AbilityActive() || ItemHeld()) return handled;
  mArmed = true;
  mDragged = false;
  mReleaseDrops = false;
  mPressSteps = 0;
  StartAnim(kWindowAnimPeriodMs, 1);
  return handled;
}

bool TInventoryButton::OnAnimate() {
  // Returning true keeps the animation running; the 30th step arms put-back and ends it.
  if (++mPressSteps < kHoldThreshold) return true;
  mPressSteps = 0;
  mReleaseDrops = true;
  return false;
}

bool TInventoryButton::OnMouseMove(const TPoint& point) {
  const bool handled = TButton::OnMouseMove(point);
  if (AbilityActive()) return handled;
  // The item's text (a string table look-up) is needed only to pick the
  // item up or to show its description, not on every move.
  const bool pickUp = mArmed && !mDragged;
  const bool describe = GetState() == kRollover && !mDescriptionShown;
  const TString text = pickUp || describe ? mOwner->GetItemText(GetName()) : TString();
  // A pick-up also needs the base to have handled the move. Marking the slot dragged keeps later
  // moves from picking it up again.
  if (text.IsNotEmpty() && pickUp) {
    if (handled) {
      mOwner->InventoryUseItem(GetName());
      mDragged = true;
    }
  } else if (text.IsNotEmpty() && describe) {
    ShowDescription(true, text);
    mDescriptionShown = true;
  }
  if (!ItemHeld()) DefaultCursor();
  return handled;
}

bool TInventoryButton::OnMouseLeave() {
  const bool handled = TButton::OnMouseLeave();
  // Leaving clears the step count, stops the animation and arms put-back, so a release after the
  // pointer returns drops the held item.
  if (AbilityActive() || !handled) return handled;
  ShowDescription(false, TString(""));
  mPressSteps = 0;
  mReleaseDrops = true;
  DetachAnim();
  mDescriptionShown = false;
  return handled;
}

bool TInventoryButton::OnMouseUp(const TPoint& point) {
  const bool handled = TButton::OnMouseUp(point);
  if (AbilityActive() || !handled) return handled;
  // A held item with put-back armed is dropped and the HUD buttons come back. Otherwise, a release
  // over a filled slot picks up its item.
  if (ItemHeld() && mReleaseDrops) {
    TInventoryModel::GetInstance()->ClearHeldItem();
    mOwner->SetHudButtonsEnabled(true);
    mReleaseDrops = false;
    return handled;
  }
  if (mOwner->GetItemText(GetName()).IsNotEmpty()) {
    mOwner->InventoryUseItem(GetName());
    mDragged = false;
    mArmed = false;
  }
  return handled;
}

}  // namespace TL50
