// The abilities panel's script functions, bound to the newest panel.
#include "game/app/window_script_globals.h"
#include "game/world/abilities.h"

namespace TL50 {

void TAbilities::BindScriptFunctions() {
  TWindowScriptGlobals* globals = TWindowScriptGlobals::GetInstance();
  if (globals == nullptr) return;
  using A = TAbilities;
  globals->Bind(this, "SetCurrentAbility", this, &A::SetCurrentAbility);
  globals->Bind(this, "GetCurrentAbility", this, &A::GetCurrentAbility);
  globals->Bind(this, "AddAbility", this, &A::AddAbility);
  globals->Bind(this, "UseAbility", this, &A::UseAbility);
}

}  // namespace TL50
