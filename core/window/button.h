// The button (window type "Button"): a layered window of four layers whose
// layers are its state pictures. A push, toggle or radio button follows the
// pointer through the normal, pressed and rollover states, plays its state
// sounds, may ignore presses on the dark parts of a mask image, switches
// the other buttons of its radio group off, and on a click runs its action
// and posts a kButtonPress message for the window script.
//
// Layers shown: a push button shows layer = state (0 normal, 1 pressed, 2
// rollover); a toggle or radio button shows layer "on" (0 off, 1 on) when
// normal, the opposite one while pressed and 2 + on in rollover.
//
// The modal windows reach buttons through the button link (button_link.h)
// for hot keys and their default and cancel buttons.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/sound/sound.h"
#include "core/texture/texture.h"
#include "core/window/layered_window.h"

namespace TL50 {

class TLuaFunction;

class TButton : public TLayeredWindow {
 public:
  enum TType : uint32_t { kPush = 0, kToggle = 1, kRadio = 2 };
  enum TState : uint32_t { kNormal = 0, kPressed = 1, kRollover = 2, kClicked = 3 };

  // What a click does besides the button's own message.
  class Action {
   public:
    virtual ~Action() = default;
    virtual void Do(TButton* button) = 0;
  };
  // Runs a script function through the window script, which can ask
  // GetButtonName() for the button's name meanwhile.
  class LuaAction : public Action {
   public:
    // Takes the command.
    explicit LuaAction(TLuaFunction* command);
    ~LuaAction() override;
    void Do(TButton* button) override;
    TLuaFunction* GetCommand() const { return mCommand.get(); }

   private:
    std::unique_ptr<TLuaFunction> mCommand;
  };

  // Four layers, push, normal, off, no action, sounds or mask.
  TButton();

  // The creator of the "Button" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TButton"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TLayeredWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  // Leaves the watch list first.
  ~TButton() override;

  bool OnOpen() override;
  // Reads the keys of the button (see button.cpp), builds the state
  // pictures and selects layer -1 for the windows added later (the
  // caption).
  void Init(TWindowStyle& style) override;
  void PostChildrenInit(TWindowStyle& style) override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;

  // The click: the pressed sound and the action. False when the click
  // closed or replaced the button's dialog (then the button is back to
  // normal and gets no rollover).
  virtual bool Click();
  // Shows the layer of the new state and plays its sound (see above).
  virtual void OnStateChanged(uint32_t newState, uint32_t oldState);
  virtual void SetState(uint32_t state);

  uint32_t GetState() const { return (mTypeAndState >> 4) & 0x7u; }
  void SetType(uint32_t type) { mTypeAndState = (mTypeAndState & ~0xFu) | (type & 0xFu); }
  uint32_t GetType() const { return mTypeAndState & 0xFu; }
  bool IsOn() const { return mOn; }
  // Flips the on-state and shows it.
  void Toggle();
  // Stores the on-state and shows it; a radio button switched on first
  // switches off the other buttons of its group among its siblings.
  void SetToggleState(bool on);
  // Takes the action (null: none); the previous one is deleted.
  void SetAction(Action* action);
  Action* GetAction() const { return mAction.get(); }
  // Posts the dialog's close message (a "close" button) and the button's
  // kButtonPress message, running the action between them. True when the
  // action took the button out of the screen's tree.
  bool DoAction();
  // True when the point (button coordinates) does not count as on the
  // button: outside it, or on a dark mask pixel. The button has then
  // already left (OnMouseLeave).
  bool HitTestMask(const TPoint& point);
  // The sound of the name ("?inmemory" added) in the state's slot: 1 the
  // click, 2 the rollover.
  void LoadStateSound(uint32_t state, const TString& name);
  // Copies the texture's pixels into the mask; a texture that cannot be
  // locked leaves the mask as it was.
  bool LoadMask(const TTextureHandle& texture);
  bool HasMask() const { return !mMask.empty(); }

 private:
  uint32_t mTypeAndState = 0;
  bool mOn = false;
  std::unique_ptr<Action> mAction;
  TSoundHandle mSounds[3];
  std::vector<uint32_t> mMask;  // ARGB words, row by row; empty: no mask
  int32_t mMaskWidth = 0;
  int32_t mMaskHeight = 0;
};

}  // namespace TL50
