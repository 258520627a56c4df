// The inventory bar's script functions, bound to the newest bar.
#include "game/app/window_script_globals.h"
#include "game/world/inventory_window.h"

namespace TL50 {

// Does nothing when no script globals instance exists.
void TInventoryWindow::BindScriptFunctions() {
  TWindowScriptGlobals* globals = TWindowScriptGlobals::GetInstance();
  if (globals == nullptr) return;
  using I = TInventoryWindow;
  // "AddItemToInventory" and "AddItemToInventorySilent" both go to AddItem and add without the
  // close-up; only "AddItemToInventoryWithPopup" shows it.
  globals->Bind(this, "AddItemToInventory", this, &I::AddItem);
  globals->Bind(this, "AddItemToInventorySilent", this, &I::AddItem);
  globals->Bind(this, "AddItemToInventoryWithPopup", this, &I::AddItemWithPopup);
  globals->Bind(this, "RemoveItemFromInventory", this, &I::RemoveItemFromInventory);
  globals->Bind(this, "InventoryPrevPage", this, &I::InventoryPrevPage);
  globals->Bind(this, "InventoryNextPage", this, &I::InventoryNextPage);
  globals->Bind(this, "InventoryUseItem", this, &I::InventoryUseItem);
  globals->Bind(this, "QueueSwitchToRoom", this, &I::QueueSwitchToRoom);
  globals->Bind(this, "OpenInventory", this, &I::OpenInventory);
}

}  // namespace TL50
