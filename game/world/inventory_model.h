// The current player's inventory: the collected items in order of first
// collection, the item the inventory bar shows first, the item held on the
// cursor, and whether an ability is being used instead. The list is kept in
// the player's preferences ("NumInventoryItems" and the "InventoryItem_%d"
// records) and the inventory window, once it registers, is told to redraw
// after each change.
//
// One instance, from the game's init callback to its shutdown callback.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/tstring.h"
#include "game/app/game_singleton.h"

namespace TL50 {

class TInventoryObject;
class TInventoryWindow;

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
  // On: the ability's cursor and the inventory's HUD buttons off, or the
  // HUD message "talisman_no_ability" while no ability is gained. Off: the
  // default cursor and the HUD buttons back.
  void SetAbilityActive(bool active);

  // One more of the object's item (a new item at the end the first time):
  // the room's listed object of that name is found, a progress-critical
  // object lowers the room's blockers; refreshes and saves. Null for null.
  InventoryItem* AddItemFromObject(TInventoryObject* object);
  // Appends an item (the list owns it) and answers it; the first item of
  // an empty bar.
  InventoryItem* AppendItem(std::unique_ptr<InventoryItem> item);
  // Takes the item out (scrolling past it when it is the first one) and
  // forgets it as held; saves and refreshes in every case.
  void RemoveItem(const TString& name);
  // The first item of that name; null when none.
  InventoryItem* FindItem(const TString& name) const;
  // The first item moves one on (or back), wrapping around; null without
  // items.
  InventoryItem* ScrollForward();
  InventoryItem* ScrollBack();
  InventoryItem* GetFirstItem() const { return mFirstItem; }
  int32_t GetItemCount() const { return int32_t(mItems.size()); }
  // The list position of the first item; 0 without items.
  int32_t GetFirstPosition() const;
  const std::vector<std::unique_ptr<InventoryItem>>& GetItems() const { return mItems; }

  void Clear();
  void Save();
  // The saved items of the current player replace the list; neither saves
  // nor refreshes. Reading stops at the first record without a name.
  void LoadInventory();

  // The inventory window registers itself once its children exist and
  // leaves in its destructor (only the registered one is forgotten).
  void SetWindow(TInventoryWindow* window) { mWindow = window; }
  void ForgetWindow(TInventoryWindow* window) {
    if (mWindow == window) mWindow = nullptr;
  }
  TInventoryWindow* GetWindow() const { return mWindow; }
  // The registered window shows the items again.
  void Refresh();

 private:
  InventoryItem* Scroll(int32_t step);
  int32_t IndexOf(const InventoryItem* item) const;

  std::vector<std::unique_ptr<InventoryItem>> mItems;
  InventoryItem* mFirstItem = nullptr;
  InventoryItem* mHeldItem = nullptr;
  TInventoryWindow* mWindow = nullptr;
  bool mAbilityActive = false;
};

}  // namespace TL50
