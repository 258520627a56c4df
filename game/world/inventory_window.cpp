/*
 * Builds the inventory bar's item buttons and description text, then draws the model's items into
 * the buttons starting at the model's first position and wrapping around. Init makes the buttons;
 * PostChildrenInit collects each button's picture child and only then registers the bar with the
 * model, so the model's Refresh calls find the pictures in place. Button names map back to items
 * through ShownItem, which the buttons use to pick items up and read their texts. The bar also
 * switches the HUD buttons off while an item is held and runs the item close-up as a modal.
 */
#include "game/world/inventory_window.h"

#include <algorithm>

#include "core/base/log_once.h"
#include "core/texture/surface_texture.h"
#include "core/window/modal_window.h"
#include "core/window/text.h"
#include "core/window/window_deletion_watch.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "core/window/window_style.h"
#include "game/app/game_app.h"
#include "game/hud/dialog_window.h"
#include "game/hud/hud_script.h"
#include "game/hud/quill_button.h"
#include "game/windows/hint_timer.h"
#include "game/world/abilities.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/inventory_button.h"
#include "game/world/inventory_examine_window.h"
#include "game/world/inventory_model.h"
#include "game/world/inventory_object.h"
#include "game/world/map_node.h"
#include "game/world/room_manager.h"

namespace TL50 {

namespace {

const TColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);

void SetQuillButtonEnabled(TWindow* window, bool enabled) {
  if (TQuillButton* button = WindowCast<TQuillButton>(window)) button->SetEnabled(enabled);
}

bool HintTimerIsFull() {
  THintTimer* hint = THintTimer::GetInstance();
  return hint != nullptr && hint->GetCurrentStep() >= hint->GetNumSteps();
}

// The item's count as the button shows it: the bell's of its twelve.
TString CountLabel(const InventoryItem& item) {
  // A bell with count 5 shows "5/12". Another item shows nothing at count 0 or 1 and "x3" at count
  // 3.
  if (item.name == TString("bell")) return TString::Format("%d/12", item.count);
  return item.count >= 2 ? TString::Format("x%d", item.count) : TString("");
}

}  // namespace

// The bar's script functions are bound once, at construction.
TInventoryWindow::TInventoryWindow() { BindScriptFunctions(); }

TWindow* TInventoryWindow::Create() { return new TInventoryWindow(); }

const void* TInventoryWindow::GetClassId() { return reinterpret_cast<const void*>(&TInventoryWindow::Create); }

TInventoryWindow::~TInventoryWindow() {
  // At shut-down the model may be gone before the windows.
  if (TInventoryModel* model = TInventoryModel::GetInstance()) model->ForgetWindow(this);
}

void TInventoryWindow::Init(TWindowStyle& style) {
  TRolloverWindow::Init(style);
  const int32_t buttonX = style.GetInt("btnx", 0);
  const int32_t buttonY = style.GetInt("btny", 0);
  mButtonWidth = std::max(0, style.GetInt("btnw", 0));
  mButtonHeight = std::max(0, style.GetInt("btnh", 0));
  const int32_t spacing = style.GetInt("btnspacex", 0);
  const int32_t asked = style.GetInt("numbtns", 0);
  // The number of buttons is kept within 0 to kMostButtons, and any change is logged once per bar
  // name.
  mButtonCount = std::clamp(asked, 0, kMostButtons);
  if (mButtonCount != asked) {
    WriteLogLineOnce(TString("inventory buttons:").Concat(GetName()),
                     TString::Format("TInventoryWindow \"%s\": %d buttons asked for; %d are made", GetName().CStr(),
                                     asked, mButtonCount));
  }
  // The examine frame is added beside the bar, under its parent, and starts hidden. If the parent
  // refuses it, the pointer is dropped so nothing uses it.
  if (GetParent() != nullptr) {
    mExamine = new TInventoryExamineWindow();
    if (GetParent()->AddChild(mExamine, true)) {
      mExamine->SetVisible(false);
    } else {
      mExamine = nullptr;
    }
  }
  mDescription = new TText();
  // The description text is 675 x 40 at (100, 17) and starts hidden.
  mDescription->CreateGraphic("arial", 18, kWhite, 675, 40, 4, TString(""));
  mDescription->SetPosition(100, 17);
  mDescription->SetVisible(false);
  AddChild(mDescription, true);
  for (int32_t k = 0; k < mButtonCount; ++k) {
    auto* button = new TInventoryButton(this);
    button->SetLayer(-1);
    button->SetName(TString::Format("inv_btn_%d", k));
    // The x position is computed in 64 bits and then narrowed. With btnx 10 and btnspacex 80,
    // button 2 sits at x 170.
    button->SetPosition(int32_t(int64_t(buttonX) + int64_t(k) * spacing), buttonY);
    button->SetSize(mButtonWidth, mButtonHeight);
    auto* image = new TImage();
    image->SetName("inv_image");
    button->AddChild(image, true);
    auto* text = new TText();
    text->SetName("inv_txt");
    // The count label is nine tenths of the button's width, so a 100-pixel button gets a 90-pixel
    // label.
    text->CreateGraphic("arial", 12, kWhite, mButtonWidth * 9 / 10, mButtonHeight, 2, TString(""));
    button->AddChild(text, true);
    AddChild(button, true);
  }
}

void TInventoryWindow::PostChildrenInit(TWindowStyle& style) {
  TRolloverWindow::PostChildrenInit(style);
  mButtonImages.clear();
  // The front child is the newest: the first button is at the back.
  const std::vector<TWindow*>& children = GetChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    // Only children that have children of their own are searched, so the description text is
    // skipped. Each picture is stored in button order, which is the order UpdateButtons and
    // ShownItem index by.
    if (!(*it)->HasChildren()) continue;
    if (TImage* image = WindowCast<TImage>((*it)->FindWindow("inv_image"))) mButtonImages.push_back(image);
  }
  // The page buttons are set before registering, and the first drawing follows.
  UpdatePageButtons();
  if (TInventoryModel* model = TInventoryModel::GetInstance()) model->SetWindow(this);
  UpdateButtons();
}

void TInventoryWindow::OnWindowDeleted(TWindow* window) {
  // A deleted picture, description or examine frame is nulled here, and every user of those
  // pointers checks for null.
  for (TImage*& image : mButtonImages) TWindowDeletionWatch::Forget(image, window);
  TWindowDeletionWatch::Forget(mDescription, window);
  TWindowDeletionWatch::Forget(mExamine, window);
}

float TInventoryWindow::FitScale(const TTextureHandle& texture) const {
  // A picture that failed to load is 0 x 0: it counts as missing.
  if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0) return 1.0f;
  // The smaller ratio makes the whole picture fit. A 128 x 96 picture in a 64 x 64 button gets
  // min(0.5, 0.667) = 0.5.
  return std::min(float(mButtonWidth) / float(texture->GetWidth()),
                  float(mButtonHeight) / float(texture->GetHeight()));
}

void TInventoryWindow::UpdateButtons() {
  TInventoryModel* model = TInventoryModel::GetInstance();
  const int32_t count = model != nullptr ? model->GetItemCount() : 0;
  const int32_t first = model != nullptr ? model->GetFirstPosition() : 0;
  for (size_t k = 0; k < mButtonImages.size(); ++k) {
    TImage* image = mButtonImages[k];
    if (image == nullptr) continue;
    TText* label = image->GetParent() != nullptr ? WindowCast<TText>(image->GetParent()->FindWindow("inv_txt"))
                                                 : nullptr;
    // Buttons beyond the item count are emptied; with 3 items and 4 buttons, button 3 shows
    // nothing.
    if (int32_t(k) >= count) {
      image->SetImage(TTextureHandle(), 1.0f);
      if (label != nullptr) label->SetLabel(TString(""));
      continue;
    }
    // Button k shows item (first + k) % count. With 5 items, first position 3 and 4 buttons, the
    // buttons show items 3, 4, 0 and 1.
    const InventoryItem& item = *model->GetItems()[size_t((first + int32_t(k)) % count)];
    TTextureHandle texture = item.image.IsNotEmpty() ? TL50::GetTexture(item.image) : TTextureHandle();
    // A picture still waiting for the loader has no size yet: it is loaded
    // now, so that only a picture that failed counts as missing.
    if (texture && texture->GetLoadState() == kAssetNotLoaded) texture->LoadNow();
    if (texture && (texture->GetWidth() <= 0 || texture->GetHeight() <= 0)) texture.reset();
    if (!texture) {
      WriteLogLineOnce(TString("inventory picture:").Concat(item.image),
                       TString::Format("TInventoryWindow: the picture \"%s\" of the item \"%s\" is missing; its "
                                       "button stays empty",
                                       item.image.CStr(), item.name.CStr()));
    }
    // A missing picture clears the button with scale 1.0 and still shows the count label.
    image->SetImage(texture, FitScale(texture));
    if (label != nullptr) label->SetLabel(CountLabel(item));
  }
}

void TInventoryWindow::UpdatePageButtons() {
  TInventoryModel* model = TInventoryModel::GetInstance();
  // Paging is enabled only while there are more items than buttons.
  const bool paging = model != nullptr && model->GetItemCount() > mButtonCount;
  SetQuillButtonEnabled(FindWindow("inv_next"), paging);
  SetQuillButtonEnabled(FindWindow("inv_prev"), paging);
}

void TInventoryWindow::SetHudButtonsEnabled(bool enabled) {
  if (TWindowManager* manager = GetWindowManager()) {
    if (TWindow* top = manager->GetTopModal()) {
      // The map button is switched only while "map_btn_enabled" is set, and the hint button only
      // while the hint timer is full; otherwise both keep their state in either direction.
      if (ProgressBool("map_btn_enabled")) SetQuillButtonEnabled(top->FindWindow("btn_map"), enabled);
      SetQuillButtonEnabled(top->FindWindow("btn_menu"), enabled);
      SetQuillButtonEnabled(top->FindWindow("metamap_btn"), enabled);
      if (HintTimerIsFull()) SetQuillButtonEnabled(top->FindWindow("btn_hint"), enabled);
      if (TAbilities* panel = WindowCast<TAbilities>(top->FindWindow("abilitiesPanel"))) panel->SetActive(enabled);
    }
  }
  mHudEnabled = enabled;
}

InventoryItem* TInventoryWindow::ShownItem(const TString& button) {
  TInventoryModel* model = TInventoryModel::GetInstance();
  const int32_t count = model != nullptr ? model->GetItemCount() : 0;
  for (size_t k = 0; k < mButtonImages.size() && int32_t(k) < count; ++k) {
    TImage* image = mButtonImages[k];
    // A slot is found by its button's window name.
    if (image == nullptr || image->GetParent() == nullptr || image->GetParent()->GetName() != button) continue;
    // A slot whose picture is empty or failed to load answers no item.
    if (!image->GetTexture()) return nullptr;
    return model->GetItems()[size_t((model->GetFirstPosition() + int32_t(k)) % count)].get();
  }
  return nullptr;
}

TString TInventoryWindow::GetItemText(const TString& button) {
  InventoryItem* item = ShownItem(button);
  if (item == nullptr) return TString("");
  // The text is the HUD table entry "<item>_examine". A missing entry answers "Text not found!",
  // which is not empty, so the item can still be picked up.
  const TString text = HudTableText(item->name.Concat("_examine"));
  return text.IsEmpty() ? TString("Text not found!") : text;
}

void TInventoryWindow::InventoryUseItem(const TString& button) {
  InventoryItem* item = ShownItem(button);
  TInventoryModel* model = TInventoryModel::GetInstance();
  // Picking up the item that is already held changes nothing and does not switch the HUD again.
  if (item == nullptr || model == nullptr || model->GetHeldItem() == item) return;
  model->SetHeldItem(item);
  SetHudButtonsEnabled(false);
}

void TInventoryWindow::AddItemToInventory(const TString& name, bool withCloseup) {
  if (name.IsEmpty() || GetParent() == nullptr) return;
  // The object is looked up by name among the bar's siblings. The close-up below uses the object's
  // window name, not its inventory name.
  TInventoryObject* object = WindowCast<TInventoryObject>(GetParent()->FindWindow(name));
  TInventoryModel* model = TInventoryModel::GetInstance();
  if (object == nullptr || model == nullptr) return;
  model->AddItemFromObject(object);
  if (withCloseup) ShowCloseup(object->GetName());
}

void TInventoryWindow::ShowCloseup(const TString& name) {
  TWindowManager* manager = GetWindowManager();
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  if (script == nullptr) return;
  // Both globals are set before the modal starts.
  script->SetGlobalString("gCloseupWindow_text", name.Concat("_examine"));
  script->SetGlobalString("gCloseupWindow_image", TString("examineobjects/").Concat(name).Concat("_examine"));
  // The close-up runs inside this call until the player closes it; the bar
  // may be gone by then.
  TWindow* self = this;
  TWindowDeletionWatch watch([&self](TWindow* deleted) { TWindowDeletionWatch::Forget(self, deleted); });
  manager->DoWindowCommand(manager->GetTopModal(), "DoModal('scripts/closeupwindow.lua')");
  // If the bar was deleted during the close-up, nothing here runs.
  if (self == nullptr) return;
  TRoomManager* rooms = TRoomManager::GetInstance();
  TMapNode* room = rooms != nullptr ? rooms->GetCurrentNode() : nullptr;
  // After the close-up, the bar is shown again unless the current room is a Hog room.
  if (room == nullptr || !room->IsHog()) SetVisible(true);
  HideHudDialog();
}

void TInventoryWindow::HideHudDialog() {
  TDialogWindow* dialog =
      GetParent() != nullptr ? WindowCast<TDialogWindow>(GetParent()->FindWindow("hud_dialogwindow")) : nullptr;
  // The dialog is hidden only when it is shown.
  if (dialog != nullptr && dialog->IsShown()) dialog->Show(false);
}

bool TInventoryWindow::OnMouseMove(const TPoint& /*point*/) {
  TInventoryModel* model = TInventoryModel::GetInstance();
  // The default cursor returns only when nothing is held and no ability is in use; the move always
  // counts as handled.
  if (model != nullptr && !model->HasHeldItem() && !model->IsAbilityActive()) {
    if (TGameApp* app = TGameApp::GetInstance()) app->SetGameCursorByName("cursor/cursor");
  }
  return true;
}

void TInventoryWindow::RemoveItemFromInventory(const TString& name) {
  TInventoryModel* model = TInventoryModel::GetInstance();
  // Empty names are ignored; RemoveItem saves and redraws.
  if (model != nullptr && name.IsNotEmpty()) model->RemoveItem(name);
}

void TInventoryWindow::InventoryPrevPage() {
  TInventoryModel* model = TInventoryModel::GetInstance();
  // With no more items than buttons, the bar does not scroll; ScrollBack redraws through the
  // model.
  if (model != nullptr && model->GetItemCount() > mButtonCount) model->ScrollBack();
}

void TInventoryWindow::InventoryNextPage() {
  TInventoryModel* model = TInventoryModel::GetInstance();
  if (model != nullptr && model->GetItemCount() > mButtonCount) model->ScrollForward();
}

void TInventoryWindow::QueueSwitchToRoom(const TString& room) {
  // An empty room name is ignored.
  if (room.IsNotEmpty()) NavigateToRoomFrom(this, room, false);
}

void TInventoryWindow::OpenInventory() {
  // The rollover opens the bar, and then the HUD dialog is hidden.
  TRolloverWindow::OnRollover(true);
  HideHudDialog();
}

}  // namespace TL50
