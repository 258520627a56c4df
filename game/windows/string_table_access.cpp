/*
 * Serves two script calls: a string-table lookup through the window manager's host, and a label
 * change on a named text window under the top modal window. The constructor registers both only
 * when the game script state exists.
 */
#include "game/windows/string_table_access.h"

#include "core/window/text.h"
#include "core/window/window_host.h"
#include "core/window/window_manager.h"
#include "game/windows/script_state.h"
#include "game/windows/top_modal_search.h"

namespace TL50 {

TStringTableAccess::TStringTableAccess() {
  if (lua_State* L = GameScriptState("TStringTableAccess")) {
    RegisterScriptFunction(L, "GetStringFromTable", this, &TStringTableAccess::GetStringFromTable);
    RegisterScriptFunction(L, "SetTextField", this, &TStringTableAccess::SetTextField);
  }
}

TStringTableAccess::~TStringTableAccess() = default;

TString TStringTableAccess::GetStringFromTable(TString label) {
  TWindowManager* manager = GetWindowManager();
  // Without a manager or host, the label itself comes back unchanged, so the script still gets
  // text.
  if (manager == nullptr || manager->GetHost() == nullptr) return label;
  const TString noArguments[5];
  return manager->GetHost()->GetString(label, noArguments);
}

void TStringTableAccess::SetTextField(TString text, TString windowName) {
  if (TText* field = WindowCast<TText>(FindUnderTopModal(windowName))) field->SetLabel(text);
}

}  // namespace TL50
