// The game's ordinary button (window type "QuillButton"): an engine button
// with a fourth, disabled picture ("image4", layer 3), a tool tip from the
// string table shown where the pointer rests, the arrow cursor on rollover
// and an optional action run on every state change.
//
// Style keys beyond the button's: "graphics" entry 4 (the disabled
// picture), "tooltip" (a string-table label; empty: no tool tip).
//
// Each new quill button binds the window script's "SetButtonEnabled"
// (one boolean) to itself; once that button is gone the call does nothing.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/tstring.h"
#include "core/window/button.h"
#include "game/hud/tool_tip_wrapper.h"

namespace TL50 {

class TQuillButton : public TButton {
 public:
  // The layer of the disabled picture.
  static constexpr int32_t kDisabledLayer = 3;

  // A click action that calls a member of the target with the pressed
  // button.
  template <class T>
  class TCallbackAction : public Action {
   public:
    using TMember = void (T::*)(TButton* button);
    TCallbackAction(T* target, TMember member) : mTarget(target), mMember(member) {}
    void Do(TButton* button) override { (mTarget->*mMember)(button); }

   private:
    T* mTarget;
    TMember mMember;
  };

  TQuillButton();

  // The creator of the "QuillButton" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TQuillButton"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TButton::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TQuillButton() override;

  void Init(TWindowStyle& style) override;
  void PostChildrenInit(TWindowStyle& style) override;
  bool OnAnimate() override;
  bool OnMouseHover(const TPoint& point) override;
  void OnStateChanged(uint32_t newState, uint32_t oldState) override;

  // Sets the active flag and shows the picture that goes with it; nothing
  // when it is already so.
  void SetEnabled(bool enabled);
  // Run with the button on every state change (owned; null: none).
  void SetStateAction(Action* action) { mStateAction.reset(action); }
  // A text the button carries for its screen (empty at first).
  const TString& GetTag() const { return mTag; }
  void SetTag(const TString& tag) { mTag = tag; }
  TToolTipWrapper* GetToolTip() const { return mToolTip.get(); }
  const TString& GetToolTipText() const { return mToolTipText; }

 private:
  std::unique_ptr<Action> mStateAction;
  std::unique_ptr<TToolTipWrapper> mToolTip;
  TString mToolTipText;
  TString mTag;
};

}  // namespace TL50
