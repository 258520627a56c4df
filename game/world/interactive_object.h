// An interactive object of a room (window type "InteractiveObject"): a thing
// in the scene that changes in steps as the player works on it with
// inventory items, abilities, carried objects or plain clicks. Its states
// are its "State" children (TInteractiveState), in the order the room
// script lists them; the current state's picture is the object's sprite in
// the room's sprite tree, and its number is kept in the player's progress
// under the object's name + "_StateNum", so the object comes back as the
// player left it.
//
// A click (on release) with an ability, a held item or a carried draggable
// is judged by the current state's lists; a look state shows its message
// or a close-up; a plain state shows its success message and moves on.
//
// Style keys (besides the rollover window's): "loop" (false: the last state
// stays), "layer" (0, the sprite's), "minigame" (false: the puzzle cursor,
// always reacts to the pointer).
//
// The last item used on any object is process-wide (last_used_item.h).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/tstring.h"
#include "core/sprite/animated_sprite.h"
#include "core/window/window_deletion_watch.h"
#include "game/hud/rollover_window.h"

namespace TL50 {

class TInteractiveState;

class TInteractiveObject : public TRolloverWindow {
 public:
  TInteractiveObject();
  // The creator of the "InteractiveObject" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TInteractiveObject"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TRolloverWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  // Takes the sprite out of the current room's sprite tree.
  ~TInteractiveObject() override;

  void Init(TWindowStyle& style) override;
  // Collects the states and enters the stored one (state 1 at first).
  void PostChildrenInit(TWindowStyle& style) override;
  // Ticks the state's timer and watches its animation end.
  bool OnAnimate() override;
  // The click rules; point in client coordinates (a draggable's drop hands
  // its drop point).
  bool OnMouseUp(const TPoint& point) override;
  bool CanRollOver() override;
  void OnRollover(bool over) override;

  // State n (1-based, clamped to the states) is entered and stored;
  // nothing when a script destroyed that state.
  void SetState(int32_t n);
  // The next state (the first again with "loop"; destroyed states are
  // passed over); stored.
  void NextState();
  // Null when n is out of range or the state was destroyed.
  TInteractiveState* GetStateByNumber(int32_t n) const;
  TInteractiveState* GetCurrentState() const { return mCurrentState; }
  // 1-based; 0 without a current state.
  int32_t GetCurrentStateNumber() const;
  void SetAnimationPaused(bool paused);
  const TAnimatedSpriteHandle& GetSprite() const { return mSprite; }

  // The label's text in the HUD dialog below the parent; nothing for "".
  void ShowDialogMessage(const TString& label);
  // The close-up window with the text label and the image; nothing for an
  // empty text.
  void ShowCloseup(const TString& text, const TString& image);

 private:
  void EnterCurrentState();
  void StoreStateNumber(int32_t n);
  // A state a script destroyed is forgotten (and is current no more).
  void OnWindowDeleted(TWindow* window);
  // The rules for a held item (rule 4 of a click).
  void UseHeldItem(TInteractiveState* state);

  TAnimatedSpriteHandle mSprite;
  int32_t mLayer = 0;
  TInteractiveState* mCurrentState = nullptr;  // a child: the tree owns it
  std::vector<TInteractiveState*> mStates;     // children, in script order; null once gone
  bool mLoop = false;
  bool mMinigame = false;
  TWindowDeletionWatch mWatch{[this](TWindow* window) { OnWindowDeleted(window); }};
};

}  // namespace TL50
