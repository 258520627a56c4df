// The HUD dialog window (window type "DialogWindow"): the message box of a
// room. An image window with a white caption over a black drop shadow, two
// optional arrow buttons beside the caption ("hud_dialogwindow_prevBtn" and
// "hud_dialogwindow_nextBtn", found among its descendants and hidden at
// first) and a time-out. When the time-out ends the dialog raises its
// "ontimeexpire" function for the screen's script (kCommandOnly message
// "DialogWindow:<name>") and stays as it is: the script decides. A script
// busy at that moment runs the function later; by then a newer message may
// have taken the dialog, and the function does nothing: a time-out acts
// only on the message it ended for.
//
// Style keys: "shadowposx", "shadowposy" (1 each), "textoffsetx",
// "textoffsety" (0 each), "oninit", "ontimeexpire".
//
// Its constructor binds the window script's "ShowDialogWindow" (bool) to
// the new dialog: the newest dialog answers it, and after that dialog is
// gone the function does nothing.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/window/image.h"
#include "core/window/window_deletion_watch.h"
#include "game/windows/timer.h"

namespace TL50 {

class TLuaFunction;
class TText;

class TDialogWindow : public TImage {
 public:
  // The caption's text box.
  static constexpr int32_t kCaptionWidth = 600;
  static constexpr int32_t kCaptionHeight = 80;
  // The gap between the caption and each arrow button.
  static constexpr int32_t kButtonGap = 15;
  // The longest time-out in seconds (a day); longer ones are cut to it.
  static constexpr int32_t kMaxTimeout = 86400;

  TDialogWindow();

  // The creator of the "DialogWindow" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TDialogWindow"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TImage::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TDialogWindow() override;
  // Reads the style, makes the caption and its shadow, raises "oninit".
  void Init(TWindowStyle& style) override;
  // Finds and places the arrow buttons; brings the room's "Inventory"
  // window to the front of its siblings.
  void PostChildrenInit(TWindowStyle& style) override;
  // Counts the time-out down; raises "ontimeexpire" once when it ends.
  bool OnAnimate() override;

  // Shows or hides the dialog (its visible flag).
  void Show(bool show);
  void ShowDialogWindow(bool show) { Show(show); }
  bool IsShown() const { return (GetFlags() & kWindowVisible) != 0; }
  // Sets the caption, shows or hides the dialog and restarts the time-out
  // from the script global "gDialogTimeOut" (seconds; 0 when nil).
  void ShowMessage(const TString& text, bool show);
  // The caption and its shadow.
  void SetText(const TString& text);
  // Starts the time-out (seconds, at most a day) and the 16 ms animation that counts it.
  void StartTimeout(int32_t seconds);

  TText* GetCaption() const { return mText; }
  TText* GetShadow() const { return mShadowText; }
  TWindow* GetNextButton() const { return mNextButton; }
  TWindow* GetPreviousButton() const { return mPreviousButton; }
  const TTimer& GetTimer() const { return mTimer; }
  // Between StartTimeout and the end of the time-out.
  bool IsTimingOut() const { return mTimingOut; }

 private:
  // Hands the function to the window script with "DialogWindow:<name>";
  // nothing without one.
  void RaiseScriptFunction(TLuaFunction* function);
  // Raises "ontimeexpire" for the message shown now: the script gets a
  // function that calls it only while that message is still the one shown.
  void RaiseTimeExpired();
  // Children a script destroys are forgotten here.
  void OnWindowDeleted(TWindow* window);

  TWindow* mNextButton = nullptr;      // descendants, not owned
  TWindow* mPreviousButton = nullptr;
  std::unique_ptr<TLuaFunction> mOnInit;
  std::unique_ptr<TLuaFunction> mOnTimeExpire;
  // With "ontimeexpire": a table whose field "message" holds the number
  // of the message shown (each ShowMessage counts one), nil once the
  // dialog is gone.
  std::unique_ptr<TLuaTable> mShownMessage;
  uint32_t mMessageNumber = 0;
  TText* mText = nullptr;              // children: the window tree owns them
  TText* mShadowText = nullptr;
  TTimer mTimer;
  bool mTimingOut = false;
  TWindowDeletionWatch mWatch{[this](TWindow* window) { OnWindowDeleted(window); }};
};

}  // namespace TL50
