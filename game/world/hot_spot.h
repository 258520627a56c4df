// The window type "HotSpot": an invisible rectangle of a screen that takes
// the pointer's events and runs the actions it owns for them. The help
// screen gives each of its hot spots an action for the pointer moving over
// it (help_window.h).
//
// Four action slots, each empty at creation: move (the pointer moves over
// the window), down and up (a button press and release on it) and leave
// (the pointer left it, when the window watches for that). Every mouse
// handler takes its event, with or without an action.
//
// A hot spot reads no style keys of its own.
//
// Main thread only.
#pragma once

#include <memory>

#include "core/window/window.h"

namespace TL50 {

class THotSpot : public TWindow {
 public:
  // What a hot spot runs for an event.
  class Action {
   public:
    virtual ~Action() = default;
    virtual void Invoke(THotSpot* spot) = 0;
  };

  // An action that calls a member function of its owner with the hot spot.
  // The owner must outlive the hot spot's use of the action.
  template <class Owner>
  class TCallbackAction : public Action {
   public:
    using TMember = void (Owner::*)(THotSpot*);
    TCallbackAction(Owner* owner, TMember member) : mOwner(owner), mMember(member) {}
    void Invoke(THotSpot* spot) override { (mOwner->*mMember)(spot); }

   private:
    Owner* mOwner;
    TMember mMember;
  };

  enum TSlot { kMoveAction, kDownAction, kUpAction, kLeaveAction, kSlotCount };

  THotSpot();

  // The creator of the "HotSpot" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "THotSpot"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~THotSpot() override;

  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;

  // Takes the action for the pointer moving over the window; the one it
  // replaces is deleted.
  void SetMoveAction(std::unique_ptr<Action> action) { SetAction(kMoveAction, std::move(action)); }
  // The same for any slot; null empties it.
  void SetAction(TSlot slot, std::unique_ptr<Action> action);
  Action* GetAction(TSlot slot) const { return mActions[slot].get(); }

 private:
  void Run(TSlot slot);

  std::unique_ptr<Action> mActions[kSlotCount];
};

}  // namespace TL50
