// Clicks on nothing in a room: the missed-click record, the misclick
// animation, dropping a held item or an ability, the HUD message, and in
// hidden-object rooms the mouse-confusion penalty for too many misclicks
// within the strike window.
#include <cmath>

#include "core/texture/animated_texture.h"
#include "game/app/game_app.h"
#include "game/hud/dialog_window.h"
#include "game/hud/hud_script.h"
#include "game/windows/custom_cursor.h"
#include "game/windows/top_modal_search.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/inventory_model.h"
#include "game/world/room_manager.h"
#include "game/world/room_objects.h"
#include "platform/game_state/game_state.h"

namespace TL50 {

namespace {

// Misclick sprites are drawn at a third of their size.
constexpr float kMisclickScale = 0.33f;
// Milliseconds a misclick sprite stays at full alpha before it starts to fade.
constexpr int32_t kMisclickLifeMs = 1500;
// Alpha taken off per step once the life is over; an alpha of 1 reaches 0 after 20 steps.
constexpr float kMisclickFadeStep = 0.05f;
// Three full turns over the confusion.
constexpr float kConfusionTurn = 18.849556f;
// The smoke sits 40 pixels right of and 40 pixels below the cursor point.
constexpr float kSmokeOffset = 40.0f;

TMapNode* CurrentNode() {
  TRoomManager* rooms = TRoomManager::GetInstance();
  return rooms != nullptr ? rooms->GetCurrentNode() : nullptr;
}

bool HardwareCursor() {
  TGameApp* app = TGameApp::GetInstance();
  return app != nullptr && app->IsHardwareCursorEnabled();
}

// Resets the whole transform, dropping any earlier rotation or scale, then places the smoke at (x,
// y); a null handle is ignored.
void PlaceSmoke(const TFxSpriteHandle& smoke, float x, float y) {
  if (!smoke) return;
  TMat3& transform = smoke->GetDrawSpec().transform;
  transform.SetIdentity();
  transform[2] = TVec3(x, y, 1.0f);
}

}  // namespace

// While confused, clicks are swallowed without being recorded. Otherwise the click is recorded
// before anything is dropped, and the misclick is shown. An active ability is switched off and
// ends the handling: no item drop, no message, no strike. Then a held item is dropped and the
// inventory buttons re-enabled, and the global message is shown or the dialog hidden. In
// hidden-object rooms each miss counts a strike. Always returns true, so the click is treated as
// handled.
bool TGameWindow::OnMouseUp(const TPoint& point) {
  if (mConfused) return true;
  TInventoryModel* inventory = TInventoryModel::GetInstance();
  const bool itemHeld = inventory != nullptr && inventory->HasHeldItem();
  // The name is read here, before ClearHeldItem below, so the record still carries it.
  const TString heldItem = itemHeld ? inventory->GetHeldItem()->name : TString("");
  RecordMissedClick(itemHeld, point, heldItem);
  const bool ability = inventory != nullptr && inventory->IsAbilityActive();
  ShowMisclick(point, ability);
  if (ability) {
    inventory->SetAbilityActive(false);
    return true;
  }
  if (itemHeld) {
    inventory->ClearHeldItem();
    SetInventoryHudButtonsEnabled(FindUnderTopModal("Inventory"), true);
  }
  TDialogWindow* dialog = WindowCast<TDialogWindow>(InWindow("hud_dialogwindow"));
  // With no global message, an open dialog is closed; with one, the message is shown again on
  // every miss.
  if (mGlobalMessage.IsEmpty()) {
    if (dialog != nullptr && dialog->IsShown()) dialog->Show(false);
  } else if (dialog != nullptr) {
    dialog->ShowMessage(HudTableText(mGlobalMessage), true);
  }
  TMapNode* node = CurrentNode();
  if (node != nullptr && node->IsHog()) {
    // The strike timer restarts on each miss in a hidden-object room.
    mStrikeTimer.Start(mStrikeTime);
    ++mMisclickCount;
    // Strictly greater: with mMisclicksAllowed at 3, the fourth counted miss triggers confusion
    // and sets the count back to 0.
    if (mMisclickCount > mMisclicksAllowed) {
      PlaySound("audio/sfx/mouse_confusion.ogg", 1.0f, 0, 0, 0);
      if (mCursorSmoke) {
        PlaceSmoke(mCursorSmoke, float(point.x) + kSmokeOffset, float(point.y) + kSmokeOffset);
        mCursorSmoke->LoadSpec("fx/cursorsmoke.lua", nullptr, true);
      }
      SetMouseConfusion(true);
      mMisclickCount = 0;
    }
  }
  return true;
}

// Only the hardware-cursor case moves the smoke here; with the software cursor StepConfusion
// places it.
bool TGameWindow::OnMouseMove(const TPoint& point) {
  if (mConfused && HardwareCursor()) {
    PlaceSmoke(mCursorSmoke, float(point.x) + kSmokeOffset, float(point.y) + kSmokeOffset);
  }
  return true;
}

// Adds one to the room's missed-click count, then writes a MissedClick status block to the game
// state. The add-value calls give its fields in order: room name, held flag (1 or 0), x, y, held
// item name. Without a room nothing is recorded; without a game state only the count changes.
void TGameWindow::RecordMissedClick(bool itemHeld, const TPoint& point, const TString& heldItem) {
  TMapNode* node = CurrentNode();
  if (node == nullptr) return;
  node->SetMissedClicks(node->GetMissedClicks() + 1);
  TGameState* state = TGameState::GetInstance();
  if (state == nullptr) return;
  state->SetState("begin-status", "MissedClick");
  state->SetState("add-value", node->GetName());
  state->SetStateInt("add-value", itemHeld ? 1 : 0);
  state->SetStateInt("add-value", point.x);
  state->SetStateInt("add-value", point.y);
  state->SetState("add-value", heldItem);
  state->SetState("end-status", "MissedClick");
}

// The current ability number from progress picks both the fail sound and the animation file, e.g.
// ability 2 gives ability_fail_2.ogg and ability_2.xml. The sound plays even when the texture or
// the room is missing and no sprite is made. The sprite goes on room layer -1 at the click point,
// scaled by kMisclickScale.
void TGameWindow::ShowMisclick(const TPoint& point, bool abilityActive) {
  TAnimatedTextureHandle texture;
  if (abilityActive) {
    const int32_t ability = ProgressInt("iCurAbility");
    PlaySound(TString::Format("audio/sfx/abilities/ability_fail_%i.ogg", ability), 1.0f, 0, 0, 0);
    texture = GetAnimatedTexture(TString::Format("anim/misclick/ability_%d.xml", ability), false);
  } else {
    texture = GetAnimatedTexture("anim/misclick/misclick.xml", false);
  }
  TMapNode* node = CurrentNode();
  if (!texture || node == nullptr) return;
  TAnimatedSpriteHandle sprite = TAnimatedSprite::Create(0);
  sprite->SetTexture(texture);
  TMat3& transform = sprite->GetDrawSpec().transform;
  transform.SetIdentity();
  transform[2] = TVec3(float(point.x), float(point.y), 1.0f);
  transform.Scale(kMisclickScale);
  // mMisclickSprites and mMisclickAges are kept the same length: index i of one belongs to index i
  // of the other.
  mMisclickSprites.push_back(sprite);
  mMisclickAges.push_back(0);
  sprite->PlayAnimation("main");
  node->AddSprite(sprite, -1);
}

// Ages each sprite by elapsed. Past kMisclickLifeMs, each call takes one fade step of alpha, and a
// sprite at or below 0 is removed from the room and from both lists. At most one sprite is removed
// per call, since the erase shifts the later indexes. With elapsed = 16, age first passes 1500 on
// the 94th call (1504), and an alpha of 1 reaches 0 twenty calls later.
void TGameWindow::StepMisclickSprites(int64_t elapsed) {
  for (size_t i = 0; i < mMisclickSprites.size(); ++i) {
    mMisclickAges[i] += elapsed;
    if (mMisclickAges[i] <= kMisclickLifeMs) continue;
    float& alpha = mMisclickSprites[i]->GetDrawSpec().alpha;
    alpha -= kMisclickFadeStep;
    if (alpha > 0.0f) continue;
    if (TMapNode* node = CurrentNode()) node->RemoveSprite(mMisclickSprites[i]);
    mMisclickSprites.erase(mMisclickSprites.begin() + long(i));
    mMisclickAges.erase(mMisclickAges.begin() + long(i));
    break;
  }
}

// Switching on sets the flag, puts the smoke into the room, starts the confusion timer and
// deactivates each visible child, remembering which ones. Switching off reactivates only those
// remembered children, so children hidden at the start keep their own state.
void TGameWindow::SetMouseConfusion(bool on) {
  TMapNode* node = CurrentNode();
  if (on) {
    mConfused = true;
    if (node != nullptr && mCursorSmoke) node->AddSprite(mCursorSmoke, -1);
    mConfusionTimer.Start(kConfusionMs);
    mConfusionDisabled.clear();
    for (TWindow* child : GetChildren()) {
      if (!child->IsVisible()) continue;
      mConfusionDisabled.push_back(child);
      child->SetActive(false);
    }
    return;
  }
  for (TWindow* window : mConfusionDisabled) window->SetActive(true);
  mConfusionDisabled.clear();
  mConfused = false;
  if (node != nullptr && mCursorSmoke) node->RemoveSprite(mCursorSmoke);
}

// Keeps the cursor sprite's translation and replaces only the rest of its transform with the
// rotation, then hands the sprite to the custom cursor with its hotspot at (0,0).
void TGameWindow::ShowTurnedCursor(const TMat3& rotation) {
  TMat3& transform = mCursorSprite->GetDrawSpec().transform;
  const TVec3 translation = transform[2];
  transform = rotation;
  transform[2] = translation;
  TGameApp* app = TGameApp::GetInstance();
  if (TCustomCursor* cursor = app != nullptr ? app->GetCustomCursor() : nullptr) {
    cursor->SetCursor(mCursorSprite, TVec2(0.0f, 0.0f));
  }
}

// On expiry, a software cursor is first set back to an unturned transform, then confusion is
// switched off. Otherwise the angle is the elapsed share of kConfusionMs times three turns: with
// half the time remaining it is 3π, one and a half turns. With the hardware cursor the rotation is
// computed but not shown.
void TGameWindow::StepConfusion() {
  if (mConfusionTimer.IsExpired()) {
    if (!HardwareCursor()) ShowTurnedCursor(TMat3());
    SetMouseConfusion(false);
    return;
  }
  TMat3 rotation;
  rotation.Rotate(float(kConfusionMs - mConfusionTimer.GetRemaining()) / float(kConfusionMs) * kConfusionTurn);
  if (HardwareCursor()) return;
  ShowTurnedCursor(rotation);
  // The smoke trails the turning cursor: the software cursor's position,
  // moved by the turned offset.
  TGameApp* app = TGameApp::GetInstance();
  TCustomCursor* cursor = app != nullptr ? app->GetCustomCursor() : nullptr;
  const TVec2 at = cursor != nullptr ? cursor->GetPosition() : TVec2(0.0f, 0.0f);
  const TVec2 offset = rotation.TransformPoint(TVec2(kSmokeOffset, kSmokeOffset));
  PlaceSmoke(mCursorSmoke, at.x + offset.x, at.y + offset.y);
}

}  // namespace TL50
