/*
 * Drives an interactive object through its state children. PostChildrenInit gathers the states in
 * script order and enters the number stored in progress; SetState and NextState exit the old
 * state, enter the new one and store its 1-based number; EnterCurrentState puts the state's
 * picture on the sprite and starts the ticks that OnAnimate uses for the state's timer and
 * animation end. A mouse release is judged in a fixed order: ability, held item, carried
 * draggable, look message, then a plain advance. The deletion watch nulls states a script
 * destroys, so each lookup checks for null.
 */
#include "game/world/interactive_object.h"

#include "core/base/log_once.h"
#include "core/texture/animated_texture.h"
#include "core/texture/surface_texture.h"
#include "core/window/modal_window.h"
#include "core/window/window_flags.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "core/window/window_style.h"
#include "game/app/game_app.h"
#include "game/hud/dialog_window.h"
#include "game/hud/hud_script.h"
#include "game/windows/top_modal_search.h"
#include "game/world/dragable_object.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/interactive_state.h"
#include "game/world/inventory_model.h"
#include "game/world/last_used_item.h"
#include "game/world/room_manager.h"
#include "game/world/room_objects.h"
#include "game/world/world_object_support.h"

namespace TL50 {

namespace {

// Tick period handed to StartAnim whenever a state is entered.
constexpr uint32_t kStateAnimPeriodMs = 16;

// The room window's HUD dialog hides when it shows.
void HideRoomDialog() {
  // Looks under the current room window rather than this object's parent; without a room, without
  // the dialog, or with the dialog already hidden, nothing happens.
  TGameWindow* room = CurrentRoomWindow();
  TDialogWindow* dialog = room != nullptr ? WindowCast<TDialogWindow>(room->FindWindow("hud_dialogwindow")) : nullptr;
  if (dialog != nullptr && dialog->IsShown()) dialog->Show(false);
}

void LogMissingStateImage(const TInteractiveObject& object, const TString& image) {
  // Keyed by the image name, so each missing picture is written once however many objects or
  // entries ask for it.
  WriteLogLineOnce(TString("interactive state image:").Concat(image),
                   TString::Format("TInteractiveObject[%s]: the state picture \"%s\" is missing; the object keeps "
                                   "its picture",
                                   object.GetName().CStr(), image.CStr()));
}

}  // namespace

TInteractiveObject::TInteractiveObject() = default;

TWindow* TInteractiveObject::Create() { return new TInteractiveObject(); }

const void* TInteractiveObject::GetClassId() { return reinterpret_cast<const void*>(&TInteractiveObject::Create); }

TInteractiveObject::~TInteractiveObject() {
  // Asks whichever room node is current at destruction; without a current room nothing is removed.
  if (TMapNode* node = CurrentRoomNode()) node->RemoveSprite(mSprite);
}

// The layer is read before the sprite is created because the sprite is made for it; the cursor is
// set after the base Init and is left unset when its texture is missing.
void TInteractiveObject::Init(TWindowStyle& style) {
  mLoop = style.GetBool("loop", false);
  mLayer = style.GetInt("layer", 0);
  mSprite = TAnimatedSprite::Create(mLayer);
  mMinigame = style.GetBool("minigame", false);
  TRolloverWindow::Init(style);
  if (TTextureHandle cursor = TL50::GetTexture(mMinigame ? "cursor/puzzle" : "cursor/look")) {
    SetRolloverCursor(TSprite::Create(0, cursor));
  }
}

void TInteractiveObject::PostChildrenInit(TWindowStyle& style) {
  TRolloverWindow::PostChildrenInit(style);
  mCurrentState = nullptr;
  mStates.clear();
  // The children list holds the newest child first: the script's order is
  // the reverse.
  const std::vector<TWindow*>& children = GetChildren();
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    if (TInteractiveState* state = WindowCast<TInteractiveState>(*child)) mStates.push_back(state);
  }
  // Without states the sprite stays out of the room and nothing is entered or stored.
  if (mStates.empty()) return;
  if (TMapNode* node = CurrentRoomNode()) node->AddSprite(mSprite, mLayer);
  // SetState clamps, so a stored 0 enters state 1, and a stored 9 with three states enters state
  // 3.
  SetState(ProgressInt(GetName().Concat("_StateNum")));
}

void TInteractiveObject::OnWindowDeleted(TWindow* window) {
  // The state keeps its number (the stored one still means the same state);
  // a state that is gone is passed over.
  TWindowDeletionWatch::Forget(mCurrentState, window);
  for (TInteractiveState*& state : mStates) TWindowDeletionWatch::Forget(state, window);
}

TInteractiveState* TInteractiveObject::GetStateByNumber(int32_t n) const {
  // With three states, n = 3 gives mStates[2], while n = 0 or n = 4 gives null; a destroyed slot
  // also gives null.
  if (n < 1 || n > int32_t(mStates.size())) return nullptr;
  return mStates[size_t(n - 1)];
}

int32_t TInteractiveObject::GetCurrentStateNumber() const {
  if (mCurrentState == nullptr) return 0;
  // The number is found by pointer on each call rather than cached, so it stays right while slots
  // are nulled.
  for (size_t i = 0; i < mStates.size(); ++i) {
    if (mStates[i] == mCurrentState) return int32_t(i + 1);
  }
  return 0;
}

void TInteractiveObject::StoreStateNumber(int32_t n) { SetProgressInt(GetName().Concat("_StateNum"), n); }

void TInteractiveObject::SetState(int32_t n) {
  const int32_t count = int32_t(mStates.size());
  // Clamps first: with three states, 0 becomes 1 and 7 becomes 3.
  if (n < 1) {
    n = 1;
  } else if (n > count) {
    n = count;
  }
  if (n >= 1 && n <= count) {
    // A destroyed target leaves both the current state and the stored number untouched.
    if (mStates[size_t(n - 1)] == nullptr) return;
    if (mCurrentState != nullptr) mCurrentState->Exit();
    mCurrentState = mStates[size_t(n - 1)];
    EnterCurrentState();
  }
  StoreStateNumber(n);
}

void TInteractiveObject::NextState() {
  if (mCurrentState != nullptr) mCurrentState->Exit();
  const int32_t current = GetCurrentStateNumber();
  TInteractiveState* next = nullptr;
  // Scans from the slot after the current one (its index equals the current number), passing over
  // nulled slots, and wraps to the start only with loop. Example: four states, current 2, slot 3
  // destroyed: state 4 is entered; from state 4 with loop, state 1.
  for (size_t i = size_t(current); i < mStates.size() && next == nullptr; ++i) next = mStates[i];
  for (size_t i = 0; mLoop && i < mStates.size() && next == nullptr; ++i) next = mStates[i];
  if (next != nullptr) {
    mCurrentState = next;
    EnterCurrentState();
  }
  // Stores the number of whatever is current afterwards, which is unchanged when no next state was
  // found.
  if (mCurrentState != nullptr) StoreStateNumber(GetCurrentStateNumber());
}

void TInteractiveObject::EnterCurrentState() {
  TInteractiveState* state = mCurrentState;
  if (state == nullptr) return;
  const TString& image = state->GetImage();
  // The sprite shows the picture with its top left at the window's.
  const auto showPicture = [this](const auto& texture) {
    mSprite->SetTexture(texture);
    // The centre goes in transform[2]: the window's top-left plus half the texture's size, e.g.
    // left 100 and width 64 give x 132.
    mSprite->GetDrawSpec().transform[2] = TVec3(float(GetRect().left + texture->GetWidth() / 2),
                                                float(GetRect().top + texture->GetHeight() / 2), 1.0f);
  };
  if (image.IsNotEmpty() && mSprite) {
    // A name containing ".xml" is loaded as an animated texture, its "main" animation plays, and
    // the state is flagged so OnAnimate can notice the end.
    if (image.Find(".xml") >= 0) {
      if (TAnimatedTextureHandle texture = GetAnimatedTexture(image, true)) {
        showPicture(texture);
        mSprite->PlayAnimation("main");
        state->SetAnimPlaying(true);
      } else {
        LogMissingStateImage(*this, image);
      }
    } else if (TTextureHandle texture = TL50::GetTexture(image)) {
      showPicture(texture);
    } else {
      LogMissingStateImage(*this, image);
    }
  }
  // Visibility and activity follow the state's hidden flag even when no picture loaded; a hidden
  // state makes the window inactive.
  if (mSprite) mSprite->SetVisible(!state->IsHidden());
  StartAnim(kStateAnimPeriodMs, 1);
  state->Enter();
  SetActive(!state->IsHidden());
}

bool TInteractiveObject::OnAnimate() {
  if (mCurrentState == nullptr) return false;
  mCurrentState->UpdateTimer(HudNow());
  // The end of an animation is found by polling: the state is flagged as playing and the sprite
  // tree no longer plays.
  if (mCurrentState->IsAnimPlaying() && mSprite && !mSprite->IsPlaying(kSpriteWholeTree)) {
    mCurrentState->OnAnimDone();
  }
  return true;
}

void TInteractiveObject::SetAnimationPaused(bool paused) {
  if (mSprite) mSprite->SetPaused(paused, kSpriteWholeTree);
}

bool TInteractiveObject::CanRollOver() {
  // Minigame objects always take rollover; others only when the current state has a look message
  // or rollover enabled.
  if (mMinigame) return true;
  return mCurrentState != nullptr && (mCurrentState->HasLookMessage() || mCurrentState->IsRolloverEnabled());
}

void TInteractiveObject::OnRollover(bool over) {
  if (mCurrentState == nullptr) return;
  // While an item is held or an ability is in use, the cursor is left alone both on entering and
  // on leaving.
  const bool busy = IsItemHeld() || IsAbilityInUse();
  TGameApp* app = TGameApp::GetInstance();
  if (app == nullptr) return;
  if (over) {
    if (!busy && mCurrentState->HasLookMessage()) {
      if (TSpriteHandle cursor = GetRolloverCursor()) app->SetGameCursor(cursor->GetTexture());
    } else if (!busy && mCurrentState->IsRolloverEnabled()) {
      app->SetGameCursorByName("cursor/grab");
    }
    return;
  }
  if (busy) return;
  // The cursor is reset only for objects that react to the pointer.
  if (!mCurrentState->HasLookMessage() && !mCurrentState->IsRolloverEnabled() && !mMinigame) return;
  app->SetGameCursorByName("cursor/cursor");
}

bool TInteractiveObject::OnMouseUp(const TPoint& point) {
  TMapNode* node = CurrentRoomNode();
  // An invisible object cancels any carried drag and lets the event pass by returning false.
  if ((GetFlags() & kWindowVisible) == 0) {
    if (node != nullptr && node->IsCarrying() && node->GetCarriedObject() != nullptr) {
      node->GetCarriedObject()->CancelDrag();
    }
    return false;
  }
  TInteractiveState* state = mCurrentState;
  // A missing or hidden state closes the room dialog and passes the event on.
  if (state == nullptr || state->IsHidden()) {
    HideRoomDialog();
    return false;
  }
  TInventoryModel* inventory = TInventoryModel::GetInstance();
  // The active ability is switched off whatever the outcome. On success the sound for its number
  // plays (ability 3 gives ability_success_3.ogg) and the state's hook runs; otherwise a misclick
  // shows at the point moved by the window's top-left.
  if (inventory != nullptr && inventory->IsAbilityActive()) {
    const int32_t ability = ProgressInt("iCurAbility");
    TGameWindow* room = CurrentRoomWindow();
    inventory->SetAbilityActive(false);
    if (state->IsAbilityAllowed(ability)) {
      if (room != nullptr) {
        room->PlaySound(TString::Format("audio/sfx/abilities/ability_success_%i.ogg", ability), 1.0f, 0, 0, 0);
      }
      state->OnUsedAbility();
    } else if (room != nullptr) {
      room->ShowMisclick(TPoint(GetRect().left + point.x, GetRect().top + point.y), true);
    }
    return true;
  }
  // A held inventory item is judged before any carried draggable.
  if (inventory != nullptr && inventory->GetHeldItem() != nullptr) {
    UseHeldItem(state);
    return true;
  }
  if (node != nullptr && node->IsCarrying() && node->GetCarriedObject() != nullptr) {
    TDragableObject* carried = node->GetCarriedObject();
    const TString name = carried->GetName();
    // A carried draggable is accepted only when the state lists its name, which is recorded as the
    // last used item first.
    if (state->IsDraggedObjectAllowed(name)) {
      SetLastUsedItem(name);
      carried->OnDropAccepted();
      state->OnUsedItem();
    } else {
      carried->CancelDrag();
    }
    return true;
  }
  // A look state shows a close-up when it has a look image, else the message in the dialog; it
  // does not advance.
  if (state->HasLookMessage()) {
    if (state->GetLookImage().IsNotEmpty()) {
      ShowCloseup(state->GetLookMessage(), state->GetBackgroundImage());
    } else {
      ShowDialogMessage(state->GetLookMessage());
    }
    state->OnLook();
    return true;
  }
  HideRoomDialog();
  // A state that asks for items moves on only with them.
  if (!state->GetRequiredItems().empty()) return true;
  // A plain state without required items shows its success message and advances.
  ShowDialogMessage(state->GetSuccessMessage());
  NextState();
  return true;
}

void TInteractiveObject::UseHeldItem(TInteractiveState* state) {
  TInventoryModel* inventory = TInventoryModel::GetInstance();
  // Copies: the item may leave the inventory below.
  const TString name = inventory->GetHeldItem()->name;
  const int32_t count = inventory->GetHeldItem()->count;
  // A required item is recorded as last used, marked in progress as name + "_UsedItem", the
  // success message is shown and the inventory buttons are re-enabled; the object advances only
  // once all required items are used.
  if (state->MatchesRequiredItem(name, count)) {
    SetLastUsedItem(name);
    SetProgressBool(name.Concat("_UsedItem"), true);
    ShowDialogMessage(state->GetSuccessMessage());
    SetInventoryHudButtonsEnabled(FindUnderTopModal("Inventory"), true);
    if (state->AreRequiredItemsUsed()) NextState();
    if (state->RemovesItemOnUse()) {
      // A used-up item leaves the cursor before it leaves the inventory.
      if (inventory->GetHeldItem() != nullptr && inventory->GetHeldItem()->name == name) inventory->ClearHeldItem();
      inventory->RemoveItem(name);
    }
    state->OnUsedItem();
  } else if (state->MatchesAllowedItem(name, count)) {
    SetLastUsedItem(name);
    state->OnUsedItem();
  } else {
    ShowDialogMessage(state->GetFailMessage());
  }
  // In every branch, a state that drops the item clears one that is still held.
  if (inventory->GetHeldItem() != nullptr && state->DropsItemOnUse()) {
    inventory->ClearHeldItem();
    SetInventoryHudButtonsEnabled(FindUnderTopModal("Inventory"), true);
  }
}

void TInteractiveObject::ShowDialogMessage(const TString& label) {
  // Nothing happens without a parent, since the dialog is looked up under it; the label is turned
  // into text by HudTableText.
  if (label.IsEmpty() || GetParent() == nullptr) return;
  if (TDialogWindow* dialog = WindowCast<TDialogWindow>(GetParent()->FindWindow("hud_dialogwindow"))) {
    dialog->ShowMessage(HudTableText(label), true);
  }
}

void TInteractiveObject::ShowCloseup(const TString& text, const TString& image) {
  if (text.IsEmpty()) return;
  TWindowManager* manager = GetWindowManager();
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  if (script == nullptr) return;
  // Text and image go through script globals, set before the close-up script is opened as a modal
  // over the top modal window.
  script->SetGlobalString("gCloseupWindow_text", text);
  script->SetGlobalString("gCloseupWindow_image", image);
  manager->DoWindowCommand(manager->GetTopModal(), "DoModal('scripts/closeupwindow.lua')");
}

}  // namespace TL50
