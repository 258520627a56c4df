/*
 * Keeps the states of an assembly base and tracks which one is current, and it handles the
 * collecting click. AddState registers states as the room script gives them and adopts one that
 * stored progress already reaches. PlacePiece then moves to the state whose piece set equals the
 * current pieces plus the new one. SetCurrentState updates the object list's count, and
 * ShowStateImage swaps the room images. Once a final state is current, OnMouseDown collects the
 * base and holds the pointer until the release, which EndHold ends.
 */
#include "game/world/assembly_base_object.h"

#include <algorithm>

#include "core/anim/keyframe_script.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/hud/hud_script.h"
#include "game/world/game_progress.h"
#include "game/world/room_manager.h"
#include "game/world/room_objects.h"
#include "game/world/world_object_support.h"

namespace TL50 {

namespace {

bool HasPieceName(const std::vector<TString>& names, const TString& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TAssemblyBaseObject::TAssemblyBaseObject() : TCollectableObject(false, false) {}

TWindow* TAssemblyBaseObject::Create() { return new TAssemblyBaseObject(); }

const void* TAssemblyBaseObject::GetClassId() { return reinterpret_cast<const void*>(&TAssemblyBaseObject::Create); }

TAssemblyBaseObject::~TAssemblyBaseObject() = default;

int32_t TAssemblyBaseObject::GetPlacedCount() const {
  return mCurrentState != nullptr ? int32_t(mCurrentState->pieces.size()) : 0;
}

bool TAssemblyBaseObject::IsCurrentStateFinal() const { return mCurrentState != nullptr && mCurrentState->final; }

// A state is reached when each of its pieces is stored as used and it has more pieces than the
// current state, so the largest reached state wins whatever the adding order. For example, with a
// current state of 1 piece, a new state of 2 used pieces is reached but one of 1 piece is not. A
// state with no pieces is reached only while nothing is placed.
bool TAssemblyBaseObject::IsStateReached(const TAssemblyState& state) const {
  for (const TString& piece : state.pieces) {
    if (!ProgressBool(piece.Concat("_Used"))) return false;
  }
  const int32_t placed = GetPlacedCount();
  return int32_t(state.pieces.size()) > placed || (state.pieces.empty() && placed == 0);
}

void TAssemblyBaseObject::AddState(const std::vector<TString>& pieces, const TString& image, bool final) {
  // Each state's image starts hidden, and only a reached state's image is shown again below.
  if (TMapNode* node = CurrentRoomNode()) node->HideImage(image);
  auto state = std::make_unique<TAssemblyState>();
  state->pieces = pieces;
  state->image = image;
  state->final = final;
  mStates.push_back(std::move(state));
  const TAssemblyState* added = mStates.back().get();
  if (!IsStateReached(*added)) return;
  SetCurrentState(added);
  // A base already stored as found leaves its room images as they are.
  if (!ProgressBool(GetName().Concat("_Found"))) ShowStateImage(added->image);
}

void TAssemblyBaseObject::SetCurrentState(const TAssemblyState* state) {
  mCurrentState = state;
  if (GetParent() == nullptr) return;
  if (TWindow* list = GetParent()->FindWindow("ObjectList")) {
    // The list entry is given the number of pieces in the new current state.
    SetListEntryFound(list, HudTableText(GetName()), GetPlacedCount());
  }
}

void TAssemblyBaseObject::ShowStateImage(const TString& image) {
  TMapNode* node = CurrentRoomNode();
  if (node == nullptr) return;
  for (const auto& state : mStates) node->HideImage(state->image);
  node->ShowImage(image);
}

void TAssemblyBaseObject::PlacePiece(const TString& piece) {
  std::vector<TString> placed;
  // With no current state, the placed set holds only the new piece.
  if (mCurrentState != nullptr) placed = mCurrentState->pieces;
  placed.push_back(piece);
  for (const auto& state : mStates) {
    size_t matches = 0;
    for (const TString& name : placed) {
      if (HasPieceName(state->pieces, name)) ++matches;
    }
    // Only an exact set match counts, in any order. For example, current {A} plus B matches a
    // state {B, A} (2 = 2 = 2) but not {A, B, C}.
    if (matches != placed.size() || matches != state->pieces.size()) continue;
    SetCurrentState(state.get());
    ShowStateImage(state->image);
    if (state->final && GetParent() != nullptr) {
      if (TWindow* list = GetParent()->FindWindow("ObjectList")) RecordAssembledObject(list, GetName());
    }
    // Only the first matching state is taken; when none matches, the current state stays as it
    // was.
    return;
  }
}

bool TAssemblyBaseObject::OnMouseDown(const TPoint& point) {
  if (mHoldingPress) {
    // The release of the collecting press never came here (a screen opened
    // over the room meanwhile took it): this press is a new one, and one
    // beside the base, handed over by the watch list, is another window's.
    EndHold();
    if (!GetClientRect().Contains(point)) return false;
  }
  // Before the final state, or once the base is collected, the press is swallowed and does
  // nothing.
  if (!IsCurrentStateFinal() || mCompleted) return true;
  // Like any collectable, the finished object refuses a click while an item
  // is held: it would vanish without reaching the list.
  if (IsItemHeld()) return false;
  if (TMapNode* node = CurrentRoomNode()) {
    node->HideImage(mCurrentState->image);
    // The window takes the room image's texture, so the picture that flies off is the final
    // state's picture.
    SetImage(node->GetImageTextureByName(mCurrentState->image), 1.0f);
  }
  StartPickUpEffect();
  TWindowManager* manager = GetWindowManager();
  if (manager != nullptr) {
    manager->DoWindowCommand(this, TString("CollectObject(").Concat(QuoteLuaString(GetName())).Concat(")"));
  }
  SetProgressBool(GetName().Concat("_Completed"), true);
  // A custom get sound takes the place of the world script's gHogObjectSound.
  PlayCollectedObjectSound(this, HasCustomGetSound() ? GetCustomGetSound() : WorldScriptString("gHogObjectSound"));
  mCompleted = true;
  // Tracking the leave and setting mHoldingPress make the move, leave and up handlers keep the
  // press for the base.
  TrackMouseLeave(true);
  mHoldingPress = true;
  return true;
}

bool TAssemblyBaseObject::OnMouseUp(const TPoint& /*point*/) {
  if (mHoldingPress) EndHold();
  return true;
}

bool TAssemblyBaseObject::OnMouseMove(const TPoint& point) {
  if (mHoldingPress) return true;
  return TCollectableObject::OnMouseMove(point);
}

bool TAssemblyBaseObject::OnMouseLeave() {
  if (mHoldingPress) return true;
  return TCollectableObject::OnMouseLeave();
}

void TAssemblyBaseObject::EndHold() {
  mHoldingPress = false;
  TrackMouseLeave(false);
  SetRolledOver(false);
}

TString TAssemblyBaseObject::GetHintPieceName() const {
  // With pieces placed, the hint is the first piece of the first state whose first piece is not
  // among them. For example, current {A, B} with states {A}, {A, B}, {C} gives C. If every state's
  // first piece is placed, the hint is empty.
  if (mCurrentState != nullptr && !mCurrentState->pieces.empty()) {
    for (const auto& state : mStates) {
      if (!state->pieces.empty() && !HasPieceName(mCurrentState->pieces, state->pieces.front())) {
        return state->pieces.front();
      }
    }
    return TString("");
  }
  // With nothing placed, the first state that has pieces gives its first piece; when there is no
  // such state, the name is empty.
  for (const auto& state : mStates) {
    if (!state->pieces.empty()) return state->pieces.front();
  }
  return TString("");
}

void TAssemblyBaseObject::SetFinalPiecesUsed(bool used) {
  for (const auto& state : mStates) {
    // Pieces of states that are not final keep their stored flags.
    if (!state->final) continue;
    for (const TString& piece : state->pieces) SetProgressBool(piece.Concat("_Used"), used);
  }
}

}  // namespace TL50
