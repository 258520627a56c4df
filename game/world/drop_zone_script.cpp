// The drop zone's script function: "GetLastDroppedItem" () answers the last
// object dropped on the newest zone (nothing once that zone is gone).
#include "game/app/window_script_globals.h"
#include "game/world/drop_zone.h"

namespace TL50 {

void TDropZone::BindScriptFunctions() {
  if (TWindowScriptGlobals* globals = TWindowScriptGlobals::GetInstance()) {
    globals->Bind(this, "GetLastDroppedItem", this, &TDropZone::GetLastDroppedItem);
  }
}

}  // namespace TL50
