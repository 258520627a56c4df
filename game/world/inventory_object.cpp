/*
 * Builds the hidden inventory-object window and reads the item name and picture it hands to the
 * inventory.
 */
#include "game/world/inventory_object.h"

#include "core/window/window_style.h"

namespace TL50 {

TWindow* TInventoryObject::Create() { return new TInventoryObject(); }

const void* TInventoryObject::GetClassId() { return reinterpret_cast<const void*>(&TInventoryObject::Create); }

void TInventoryObject::Init(TWindowStyle& style) {
  TCollectableObject::Init(style);
  // A missing "inventoryname" falls back to the window's name, and a missing "inventoryimage"
  // falls back to "image", then to "".
  mInventoryName = style.GetString("inventoryname", GetName());
  mInventoryImage = style.GetString("inventoryimage", style.GetString("image", TString("")));
  SetHidden(true);
}

}  // namespace TL50
