// The window script's functions for the HUD message dialog, the dialog
// window named "hud_dialogwindow" in the top modal window:
// "ShowMessageDialog" (label) shows the string table's text of the label in
// it and restarts its time-out from "gDialogTimeOut"
// (TDialogWindow::ShowMessage); "HideMessageDialog" hides it. Without such a
// dialog a call logs one line and does nothing. A room's functions of the
// same names, registered later, replace these.
//
// Main thread only.
#pragma once

struct lua_State;

namespace TL50 {

class TDialogWindow;

void RegisterMessageDialogFunctions(lua_State* L);

// The top modal window's "hud_dialogwindow" when it is a dialog window.
TDialogWindow* FindMessageDialog();

}  // namespace TL50
