// The current player's inventory as far as the game application needs it:
// the item held on the cursor and whether an ability is being used. The
// item list, its saving and the inventory window come with the game world.
//
// One instance, from the game's init callback to its shutdown callback.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"
#include "game/app/game_singleton.h"

namespace TL50 {

// One collected item.
struct InventoryItem {
  TString name;
  TString image;
  TString backgroundImage;
  TString lookImage;
  TString lookText;
  TString useCursor;
  int32_t count = 0;

  // The cursor shown while the item is held.
  TString GetUseCursor() const { return TString("cursor/").Concat(name).Concat("_cur"); }
};

class TInventoryModel : public TGameSingleton<TInventoryModel> {
 public:
  TInventoryModel() = default;
  TInventoryModel(const TInventoryModel&) = delete;
  TInventoryModel& operator=(const TInventoryModel&) = delete;

  bool HasHeldItem() const { return mHeldItem != nullptr; }
  InventoryItem* GetHeldItem() const { return mHeldItem; }
  // With an item (not owned), the cursor shows the item's use cursor; with
  // null the default cursor "cursor/cursor" comes back.
  void SetHeldItem(InventoryItem* item);
  void ClearHeldItem() { SetHeldItem(nullptr); }

  bool IsAbilityActive() const { return mAbilityActive; }

 private:
  InventoryItem* mHeldItem = nullptr;
  bool mAbilityActive = false;
};

}  // namespace TL50
