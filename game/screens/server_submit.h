// The score submission dialog (window type "SubmitWindow"): the player sends
// the best local score not yet submitted, or the earned medals, to the
// high-score service, anonymously under a player name or with an account
// and password. The dialog's script builds the form; this window shows the
// send button only while a name or an account is typed, sends the request
// ("SubmitToServer"), polls it, shows a failure in "submiterror" and, on
// success, sets gReturnValue ('success' or 'qualified') and closes the
// dialog.
//
// Children found by name at any depth (missing ones are skipped):
// "nameedit" and "accountedit" (text edits), "submittoserver" (the send
// button), "submiterror" (a text), "submitconnect" (hidden on a failure),
// "submiterrorok" (shown on a failure). The script defines "SwitchModes",
// called with true when a request starts.
//
// The player name of the last anonymous submission is the current player's
// preference "_anonusername". Passwords are never written to the log.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"
#include "core/window/window.h"

namespace TL50 {

class THiscoreClient;
class TWindowManager;

class TServerSubmit : public TWindow {
 public:
  // How often a running request is polled.
  static constexpr uint32_t kPollPeriodMs = 20;

  TServerSubmit();

  // The creator of the "SubmitWindow" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TServerSubmit"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TServerSubmit() override;

  // A text edit's change shows or hides the send button.
  bool OnMessage(TMessage* message) override;
  // Polls the request; false once it completed or failed.
  bool OnAnimate() override;

  // The script function: sends the score and medals (or the medals only)
  // under the account when one is typed, else anonymously under the name.
  void SubmitToServer(const TString& name, const TString& account, const TString& password, bool remember,
                      bool medalsOnly);

  // The registration step: the window type "SubmitWindow" and the script
  // function "GetLuaServerSubmitSetupVars".
  static void Register(TWindowManager* manager);
  // Lua that presets the form: gNameEdit, gAccountEdit, gPassEdit,
  // gRemember, gMedalsMode and, unless in medals mode, gEligibleScore.
  static TString GetLuaServerSubmitSetupVars(bool medalsMode);

 private:
  void RegisterScriptFunctions();
  // The failure shown in "submiterror".
  void ShowError(const TString& error);

  THiscoreClient* mHiscores = nullptr;
  bool mSwitchModesMissingLogged = false;
};

}  // namespace TL50
