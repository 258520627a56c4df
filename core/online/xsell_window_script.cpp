// The cross-sell window's script functions.
#include "core/online/xsell_window.h"

namespace TL50 {

void RegisterXSellFunctions(lua_State* L, TXSellWindow* window) {
  if (L == nullptr) return;
  RegisterScriptFunction(L, "SetupXSell", window, &TXSellWindow::Setup);
  RegisterScriptFunction(L, "LaunchGameLink", window, &TXSellWindow::LaunchLink);
}

}  // namespace TL50
