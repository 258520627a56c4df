// The choose-player screen (window type "ChoosePlayerWindow"): hands the
// players to the choose-player script, which shows at most ten of them as
// buttons "button0" .. "button9" (found at any depth), and tells it which
// one is selected (toggled on).
//
// Script functions, which do nothing once the screen is gone:
// "SetPlayerChoices" (calls the script's UpdatePlayerChoices (current
// player, player count, array of at most ten names)),
// "GetCurrentSelectedUser" and "GetSelectedPlayerName".
// The names reach the script as string values exactly as stored; a script
// that shows them in a text escapes them for the markup.
//
// Main thread only.
#pragma once

#include "core/base/tstring.h"
#include "core/window/window.h"

namespace TL50 {

class TChoosePlayer : public TWindow {
 public:
  static constexpr int kMaxChoices = 10;

  TChoosePlayer();

  // The creator of the "ChoosePlayerWindow" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TChoosePlayer"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TChoosePlayer() override;

  // Sends the list once the buttons exist.
  void PostChildrenInit(TWindowStyle& style) override;

  // Nothing, with a log line, when the script has no UpdatePlayerChoices
  // function.
  void SetPlayerChoices();
  // The lowest i whose "button<i>" is a toggled-on button; 0 when none is.
  int GetCurrentSelectedUser();
  TString GetSelectedPlayerName();
};

}  // namespace TL50
