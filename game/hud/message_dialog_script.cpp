#include "game/hud/message_dialog_script.h"

#include "core/base/debug_log.h"
#include "core/script/script_binding.h"
#include "core/window/modal_window.h"
#include "core/window/window_manager.h"
#include "game/hud/dialog_window.h"
#include "game/hud/hud_script.h"

namespace TL50 {

namespace {

constexpr const char kDialogName[] = "hud_dialogwindow";

TDialogWindow* DialogFor(const char* function) {
  TDialogWindow* dialog = FindMessageDialog();
  if (dialog == nullptr) {
    WriteLogLine(TString::Format("%s: the screen has no dialog window \"%s\"", function, kDialogName));
  }
  return dialog;
}

void ShowMessageDialog(const TString& label) {
  if (TDialogWindow* dialog = DialogFor("ShowMessageDialog")) dialog->ShowMessage(HudTableText(label), true);
}

void HideMessageDialog() {
  if (TDialogWindow* dialog = DialogFor("HideMessageDialog")) dialog->Show(false);
}

}  // namespace

TDialogWindow* FindMessageDialog() {
  TWindowManager* manager = GetWindowManager();
  TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr;
  TWindow* window = top != nullptr ? top->FindWindow(kDialogName, -1) : nullptr;
  return window != nullptr && window->IsKindOf(TDialogWindow::GetClassId()) ? static_cast<TDialogWindow*>(window)
                                                                            : nullptr;
}

void RegisterMessageDialogFunctions(lua_State* L) {
  if (L == nullptr) return;
  RegisterScriptFunction(L, "ShowMessageDialog", &ShowMessageDialog);
  RegisterScriptFunction(L, "HideMessageDialog", &HideMessageDialog);
}

}  // namespace TL50
