// The hidden-object list's script functions, bound to the newest list.
#include "game/app/window_script_globals.h"
#include "game/world/object_list_window.h"

namespace TL50 {

// With no window script globals the list is left without script functions.
void TObjectListWindow::BindScriptFunctions() {
  TWindowScriptGlobals* globals = TWindowScriptGlobals::GetInstance();
  if (globals == nullptr) return;
  using L = TObjectListWindow;
  // Each script name is bound to the member of the same name, with this list as the object it is
  // called on.
  globals->Bind(this, "CollectObject", this, &L::CollectObject);
  globals->Bind(this, "GetLastCollectedObject", this, &L::GetLastCollectedObject);
  globals->Bind(this, "GetLastAssembledObject", this, &L::GetLastAssembledObject);
  globals->Bind(this, "GiveHint", this, &L::GiveHint);
  globals->Bind(this, "GiveHintOnItem", this, &L::GiveHintOnItem);
  globals->Bind(this, "SetHintOnItem", this, &L::SetHintOnItem);
  globals->Bind(this, "ForceHint", this, &L::ForceHint);
}

}  // namespace TL50
