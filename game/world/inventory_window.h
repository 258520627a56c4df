// The inventory bar of the HUD (window type "Inventory", named
// "Inventory"): a row of buttons showing the inventory's items from the
// model's first item on, wrapping round; the player picks an item up onto
// the cursor by clicking or dragging it and puts it back; while an item is
// held the HUD's buttons are off. An item's button shows its picture, fitted
// to the button, and its count ("x3"; the bell's "5/12").
//
// Style keys (besides the rollover window's): "btnx", "btny" (the first
// button), "btnw", "btnh" (button size), "btnspacex" (from one button's left
// edge to the next), "numbtns" (buttons), all 0 by default.
//
// Its script functions ("AddItemToInventory", "AddItemToInventorySilent",
// "AddItemToInventoryWithPopup", "RemoveItemFromInventory",
// "InventoryPrevPage", "InventoryNextPage", "InventoryUseItem",
// "QueueSwitchToRoom", "OpenInventory") are bound to the newest bar; once
// it is gone they do nothing. "AddItemToInventoryWithPopup" waits inside
// the call until the player has closed the item's close-up.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/tstring.h"
#include "core/texture/texture.h"
#include "core/window/window_deletion_watch.h"
#include "game/hud/rollover_window.h"

namespace TL50 {

class TInventoryExamineWindow;
class TText;
struct InventoryItem;

class TInventoryWindow : public TRolloverWindow {
 public:
  // More buttons than this is a broken style.
  static constexpr int32_t kMostButtons = 64;

  // Binds the bar's script functions to the new bar.
  TInventoryWindow();
  // The creator of the "Inventory" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TInventoryWindow"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TRolloverWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  // Leaves the model (while the model exists).
  ~TInventoryWindow() override;

  // Makes the examine frame, the description text and the buttons.
  void Init(TWindowStyle& style) override;
  // Collects the buttons' pictures, registers with the model and shows the
  // items.
  void PostChildrenInit(TWindowStyle& style) override;
  // The plain cursor while nothing is held and no ability is in use.
  bool OnMouseMove(const TPoint& point) override;
  // Rolling over the bar changes no cursor.
  void OnRollover(bool /*over*/) override {}

  void UpdateButtons();
  // "inv_next" and "inv_prev" work only with more items than buttons.
  void UpdatePageButtons();
  // The map, menu, meta-map and hint buttons and the abilities panel.
  void SetHudButtonsEnabled(bool enabled);
  bool AreHudButtonsEnabled() const { return mHudEnabled; }
  // Picks up the item shown on the button of that name.
  void InventoryUseItem(const TString& button);
  // The description of the item shown on the button; empty when none.
  TString GetItemText(const TString& button);
  void AddItemToInventory(const TString& name, bool withCloseup);
  TText* GetTextWindow() const { return mDescription; }
  TInventoryExamineWindow* GetExamineWindow() const { return mExamine; }
  int32_t GetButtonCount() const { return mButtonCount; }
  // The scale that fits the texture into a button; 1 for a missing texture
  // or one without pixels.
  float FitScale(const TTextureHandle& texture) const;

  // ---- The script functions ----
  void AddItem(const TString& name) { AddItemToInventory(name, false); }
  void AddItemWithPopup(const TString& name) { AddItemToInventory(name, true); }
  void RemoveItemFromInventory(const TString& name);
  void InventoryPrevPage();
  void InventoryNextPage();
  void QueueSwitchToRoom(const TString& room);
  void OpenInventory();

 private:
  void BindScriptFunctions();
  // The item the button shows (its picture loaded); null when none.
  InventoryItem* ShownItem(const TString& button);
  void ShowCloseup(const TString& name);
  void HideHudDialog();
  // A picture, the text or the frame a script destroyed is forgotten; the
  // button of a forgotten picture stays out of the row.
  void OnWindowDeleted(TWindow* window);

  std::vector<TImage*> mButtonImages;  // not owned: the buttons' children; null once gone
  TText* mDescription = nullptr;       // a child
  TInventoryExamineWindow* mExamine = nullptr;  // a child of the parent
  int32_t mButtonCount = 0;
  int32_t mButtonWidth = 0;
  int32_t mButtonHeight = 0;
  bool mHudEnabled = true;
  TWindowDeletionWatch mWatch{[this](TWindow* window) { OnWindowDeleted(window); }};
};

}  // namespace TL50
