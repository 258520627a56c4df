/*
 * Reads a NavZone's target, callback and flags from its style and turns a mouse release into a
 * room change. OnMouseUp sets mNavigating before calling NavigateToRoomFrom, and nothing here
 * clears it, so each zone starts at most one change.
 */
#include "game/world/nav_zone.h"

#include "core/window/window_style.h"
#include "game/hud/hud_script.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/inventory_model.h"
#include "game/world/room_manager.h"

namespace TL50 {

TNavZone::TNavZone() : mTarget("") {}

TWindow* TNavZone::Create() { return new TNavZone(); }

// The address of Create serves as the class's identity for IsKindOf.
const void* TNavZone::GetClassId() { return reinterpret_cast<const void*>(&TNavZone::Create); }

TNavZone::~TNavZone() = default;

void TNavZone::Init(TWindowStyle& style) {
  TRolloverWindow::Init(style);
  mTarget = style.GetString("target", TString(""));
  mOnNavigate = GetStyleFunction(style, "onnavigate", *this);
  mSkipFadeOut = style.GetBool("skipfadeout", false);
  if (!style.GetBool("visible", true)) SetVisible(false);
}

bool TNavZone::OnMouseUp(const TPoint& point) {
  if (mNavigating) return true;
  TInventoryModel* inventory = TInventoryModel::GetInstance();
  if (inventory != nullptr && inventory->IsAbilityActive()) {
    inventory->SetAbilityActive(false);
    TRoomManager* rooms = TRoomManager::GetInstance();
    if (TGameWindow* room = rooms != nullptr ? rooms->GetGameWindow() : nullptr) {
      // The click point is relative to the zone, so the zone's left and top are added to place the
      // misclick.
      room->ShowMisclick(TPoint(GetRect().left + point.x, GetRect().top + point.y), true);
    }
    return true;
  }
  // The onnavigate command is posted before the lock and held-item checks, so it runs even when no
  // room change follows.
  PostHudCommand("GameWindow:", GetName(), mOnNavigate.get());
  if (mTarget.IsEmpty() || (inventory != nullptr && inventory->HasHeldItem())) return true;
  if (ProgressBool("lockNavZones") || (inventory != nullptr && inventory->IsAbilityActive())) return true;
  mNavigating = true;
  NavigateToRoomFrom(this, mTarget, mSkipFadeOut);
  return true;
}

}  // namespace TL50
