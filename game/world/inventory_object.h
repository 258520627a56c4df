// An inventory object (window type "InventoryObject"): the invisible
// description of one inventory item that room scripts and hidden-object
// rooms hand to the inventory ("AddItemToInventory", a collected object
// named in the room's "items"). It is never seen or clicked.
//
// Style keys (besides the collectable's "gameprogresscritical"):
// "inventoryname" (the item's name; the window's name by default),
// "inventoryimage" (the picture on the inventory button; the style's
// "image" by default).
//
// Main thread only.
#pragma once

#include "core/base/tstring.h"
#include "game/world/collectable_object.h"

namespace TL50 {

class TInventoryObject : public TCollectableObject {
 public:
  TInventoryObject() : TCollectableObject(false, false) {}
  // The creator of the "InventoryObject" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TInventoryObject"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TCollectableObject::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TInventoryObject() override = default;

  // Reads the keys and hides the window for good.
  void Init(TWindowStyle& style) override;

  const TString& GetInventoryName() const { return mInventoryName; }
  const TString& GetInventoryImage() const { return mInventoryImage; }

 private:
  TString mInventoryName;
  TString mInventoryImage;
};

}  // namespace TL50
