/*
 * Keeps the inventory's item list, its first shown item and its held item, writes every change to
 * the player's progress records and asks the registered window to redraw. mItems owns the items,
 * while mFirstItem and mHeldItem point into it, so RemoveItem and Clear move or null those
 * pointers before items go. Save writes one record per item under "InventoryItem_<index>_<field>",
 * and LoadInventory reads the same records back in list order.
 */
#include "game/world/inventory_model.h"

#include "core/base/debug_log.h"
#include "game/app/game_app.h"
#include "game/windows/top_modal_search.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/inventory_object.h"
#include "game/world/map_node.h"
#include "game/world/room_manager.h"
#include "game/world/room_objects.h"
#include "game/world/world_object_support.h"

namespace TL50 {

namespace {

void SetCursor(const TString& name) {
  if (TGameApp* app = TGameApp::GetInstance()) app->SetGameCursorByName(name);
}

// ItemKey(2, "_Name") gives "InventoryItem_2_Name".
TString ItemKey(int32_t index, const char* suffix) {
  return TString::Format("InventoryItem_%d", index).Concat(suffix);
}

}  // namespace

void TInventoryModel::SetHeldItem(InventoryItem* item) {
  mHeldItem = item;
  SetCursor(item != nullptr ? item->GetUseCursor() : TString("cursor/cursor"));
}

void TInventoryModel::SetAbilityActive(bool active) {
  mAbilityActive = active;
  if (!active) {
    SetCursor("cursor/cursor");
    SetInventoryHudButtonsEnabled(FindUnderTopModal("Inventory"), true);
    return;
  }
  // With no ability gained, only the HUD message is shown; the cursor and HUD buttons stay as they
  // are.
  if (ProgressInt("iNumActiveAbilities") < 1) {
    TRoomManager* rooms = TRoomManager::GetInstance();
    if (TGameWindow* room = rooms != nullptr ? rooms->GetGameWindow() : nullptr) {
      room->ShowMessageDialog("talisman_no_ability");
    }
    return;
  }
  SetInventoryHudButtonsEnabled(FindUnderTopModal("Inventory"), false);
  // An "iCurAbility" of 3 gives the cursor "cursor/ability_3".
  SetCursor(TString::Format("cursor/ability_%i", ProgressInt("iCurAbility")));
}

InventoryItem* TInventoryModel::AddItemFromObject(TInventoryObject* object) {
  if (object == nullptr) return nullptr;
  TRoomManager* rooms = TRoomManager::GetInstance();
  // The room steps run only when a current room exists; the item is added either way.
  if (TMapNode* room = rooms != nullptr ? rooms->GetCurrentNode() : nullptr) {
    if (TListedObject* listed = room->FindListedObject(object->GetName())) listed->SetFound(true);
    if (object->IsProgressCritical()) room->DecrementProgressBlockers();
  }
  // Items are merged by inventory name, so two objects sharing one inventory name add to the same
  // item's count.
  InventoryItem* item = FindItem(object->GetInventoryName());
  if (item == nullptr) {
    auto made = std::make_unique<InventoryItem>();
    made->name = object->GetInventoryName();
    made->image = object->GetInventoryImage();
    // A new item uses the object's inventory picture for both its picture and its background.
    made->backgroundImage = object->GetInventoryImage();
    item = AppendItem(std::move(made));
  }
  item->count = CountOneMore(item->count);
  Refresh();
  Save();
  return item;
}

InventoryItem* TInventoryModel::AppendItem(std::unique_ptr<InventoryItem> item) {
  mItems.push_back(std::move(item));
  // Only the first item appended to an empty list becomes the first shown; later appends leave it
  // alone.
  if (mFirstItem == nullptr) mFirstItem = mItems.back().get();
  return mItems.back().get();
}

int32_t TInventoryModel::IndexOf(const InventoryItem* item) const {
  for (size_t i = 0; i < mItems.size(); ++i) {
    if (mItems[i].get() == item) return int32_t(i);
  }
  return -1;
}

void TInventoryModel::RemoveItem(const TString& name) {
  InventoryItem* item = FindItem(name);
  if (item != nullptr) {
    // With [a, b, c] and a first, removing a makes b first. With a alone, the scroll lands on a
    // again and the empty check below clears it.
    if (item == mFirstItem) ScrollForward();
    if (item == mHeldItem) mHeldItem = nullptr;
    // The item was just found in mItems, so IndexOf answers a valid position here.
    mItems.erase(mItems.begin() + IndexOf(item));
    if (mItems.empty()) mFirstItem = nullptr;
  }
  Save();
  Refresh();
}

InventoryItem* TInventoryModel::FindItem(const TString& name) const {
  for (const auto& item : mItems) {
    if (item->name == name) return item.get();
  }
  return nullptr;
}

InventoryItem* TInventoryModel::Scroll(int32_t step) {
  if (mFirstItem == nullptr) return nullptr;
  const int32_t count = int32_t(mItems.size());
  const int32_t index = IndexOf(mFirstItem);
  // The double modulo keeps negative steps in range. With index 0, step -1 and 3 items, ((-1 % 3)
  // + 3) % 3 = 2, the last item.
  mFirstItem = mItems[size_t(((index + step) % count + count) % count)].get();
  Refresh();
  return mFirstItem;
}

InventoryItem* TInventoryModel::ScrollForward() { return Scroll(1); }

InventoryItem* TInventoryModel::ScrollBack() { return Scroll(-1); }

int32_t TInventoryModel::GetFirstPosition() const {
  const int32_t index = IndexOf(mFirstItem);
  // No first item gives -1 from IndexOf, which is answered as 0.
  return index < 0 ? 0 : index;
}

void TInventoryModel::Clear() {
  // An empty list returns here, so no refresh is asked for.
  if (mItems.empty()) return;
  mItems.clear();
  // The window must not meet the items just deleted.
  mFirstItem = nullptr;
  mHeldItem = nullptr;
  Refresh();
}

void TInventoryModel::Save() {
  SetProgressInt("NumInventoryItems", int32_t(mItems.size()));
  for (size_t i = 0; i < mItems.size(); ++i) {
    const InventoryItem& item = *mItems[i];
    const int32_t index = int32_t(i);
    SetProgressStr(ItemKey(index, "_Name"), item.name);
    SetProgressStr(ItemKey(index, "_Image"), item.image);
    SetProgressStr(ItemKey(index, "_BackgroundImage"), item.backgroundImage);
    SetProgressStr(ItemKey(index, "_LookImage"), item.lookImage);
    SetProgressStr(ItemKey(index, "_LookText"), item.lookText);
    // The use cursor is saved as derived from the name, not from the useCursor field.
    SetProgressStr(ItemKey(index, "_UseCursor"), item.GetUseCursor());
    SetProgressInt(ItemKey(index, "_Count"), item.count);
  }
}

void TInventoryModel::LoadInventory() {
  // The old list is dropped first, so loaded items never mix with current ones.
  Clear();
  const int32_t count = ProgressInt("NumInventoryItems");
  for (int32_t i = 0; i < count; ++i) {
    const TString name = ProgressStr(ItemKey(i, "_Name"));
    // A damaged count must not run on through records that were never
    // written.
    if (name.IsEmpty()) {
      WriteLogLine(TString::Format("TInventoryModel::LoadInventory: item %d of %d has no name; the rest are not read",
                                   i, count));
      break;
    }
    // A repeated name keeps only its first record; its later records are skipped.
    if (FindItem(name) != nullptr) continue;
    auto item = std::make_unique<InventoryItem>();
    item->name = name;
    item->image = ProgressStr(ItemKey(i, "_Image"));
    item->backgroundImage = ProgressStr(ItemKey(i, "_BackgroundImage"));
    item->lookImage = ProgressStr(ItemKey(i, "_LookImage"));
    item->lookText = ProgressStr(ItemKey(i, "_LookText"));
    item->useCursor = ProgressStr(ItemKey(i, "_UseCursor"));
    item->count = ProgressInt(ItemKey(i, "_Count"));
    AppendItem(std::move(item));
  }
}

void TInventoryModel::Refresh() {
  // Before the window registers, changes are only kept in the model.
  if (mWindow != nullptr) RefreshInventoryWindow(mWindow);
}

}  // namespace TL50
