/*
 * Registers the script's show and hide calls for the HUD message dialog, which is looked up in the
 * top modal window on each call.
 */
#include "game/hud/message_dialog_script.h"

#include "core/base/debug_log.h"
#include "core/script/script_binding.h"
#include "game/hud/dialog_window.h"
#include "game/hud/hud_script.h"
#include "game/windows/top_modal_search.h"

namespace TL50 {

namespace {

constexpr const char kDialogName[] = "hud_dialogwindow";

TDialogWindow* DialogFor(const char* function) {
  TDialogWindow* dialog = FindMessageDialog();
  if (dialog == nullptr) {
    // The log line names the calling script function, so a missing dialog can be traced to the
    // script call.
    WriteLogLine(TString::Format("%s: the screen has no dialog window \"%s\"", function, kDialogName));
  }
  return dialog;
}

void ShowMessageDialog(const TString& label) {
  // The label goes through the string table with no argument before it is shown.
  if (TDialogWindow* dialog = DialogFor("ShowMessageDialog")) dialog->ShowMessage(HudTableText(label), true);
}

void HideMessageDialog() {
  if (TDialogWindow* dialog = DialogFor("HideMessageDialog")) dialog->Show(false);
}

}  // namespace

TDialogWindow* FindMessageDialog() {
  return WindowCast<TDialogWindow>(FindUnderTopModal(kDialogName));
}

void RegisterMessageDialogFunctions(lua_State* L) {
  // A null Lua state registers nothing.
  if (L == nullptr) return;
  RegisterScriptFunction(L, "ShowMessageDialog", &ShowMessageDialog);
  RegisterScriptFunction(L, "HideMessageDialog", &HideMessageDialog);
}

}  // namespace TL50
