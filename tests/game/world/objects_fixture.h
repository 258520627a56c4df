// The room objects' fixture, headless: the rooms' fixture with the object
// window types, the interactive objects' process-wide script functions, the
// software cursor (read back as the name of the picture it shows), the
// cursor pictures and helpers for pointer input and the inventory.
#pragma once

#include <memory>
#include <string>

#include "core/window/text.h"
#include "game/hud/dialog_window.h"
#include "game/windows/custom_cursor.h"
#include "game/world/assembly_base_object.h"
#include "game/world/assembly_piece_object.h"
#include "game/world/collectable_object.h"
#include "game/world/dragable_object.h"
#include "game/world/drop_zone.h"
#include "game/world/interactive_object.h"
#include "game/world/last_used_item.h"
#include "game/world/interactive_state.h"
#include "game/world/room_objects.h"
#include "tests/game/world/room_fixture.h"

namespace TL50 {

class ObjectsFixture : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    for (const auto& type : {std::make_pair("InteractiveObject", &TInteractiveObject::Create),
                             std::make_pair("State", &TInteractiveState::Create),
                             std::make_pair("CollectableObject", &TCollectableObject::Create),
                             std::make_pair("AssemblyBaseObject", &TAssemblyBaseObject::Create),
                             std::make_pair("AssemblyPieceObject", &TAssemblyPieceObject::Create),
                             std::make_pair("DropZone", &TDropZone::Create)}) {
      script_->RegisterWindowType(type.first, type.second);
    }
    SetLastUsedItem(TString(""));
    for (const char* name : {"cursor/cursor", "cursor/look", "cursor/puzzle", "cursor/grab", "cursor/key_cur",
                             "cursor/ability_2"}) {
      AddTexture(name, 32, 32, true);
    }
    TGameApp::GetInstance()->ApplyDisplaySettings();
  }

  // The name of the picture the software cursor shows; "" for none.
  std::string Cursor() {
    TCustomCursor* cursor = TGameApp::GetInstance()->GetCustomCursor();
    if (cursor == nullptr || !cursor->GetSprite() || !cursor->GetSprite()->GetTexture()) return "";
    return cursor->GetSprite()->GetTexture()->GetFileName().CStr();
  }

  // A press and a release at the screen points.
  void Press(int x, int y) { manager_->HandleInput(Event(kInputLeftDown, x, y)); }
  void Release(int x, int y) { manager_->HandleInput(Event(kInputLeftUp, x, y)); }
  void Move(int x, int y) { manager_->HandleInput(Event(kInputMove, x, y)); }
  void Click(int x, int y) {
    Move(x, y);
    Press(x, y);
    Release(x, y);
  }

  // An inventory item of that name and count, held on the cursor.
  InventoryItem* Hold(const char* name, int32_t count = 1) {
    auto item = std::make_unique<InventoryItem>();
    item->name = name;
    item->count = count;
    InventoryItem* added = TInventoryModel::GetInstance()->AppendItem(std::move(item));
    TInventoryModel::GetInstance()->SetHeldItem(added);
    return added;
  }

  // The HUD dialog's caption while it shows; "-" while it is hidden.
  std::string DialogText() {
    TDialogWindow* dialog = WindowCast<TDialogWindow>(Find("hud_dialogwindow"));
    if (dialog == nullptr || !dialog->IsShown()) return "-";
    return dialog->GetCaption()->GetLabel().CStr();
  }

  template <class T>
  T* Object(const char* name) {
    T* object = WindowCast<T>(room_->FindWindow(name));
    EXPECT_NE(object, nullptr) << name;
    return object;
  }

  TGameProgress* Progress() { return TGameProgress::GetInstance(); }
  TInventoryModel* Inventory() { return TInventoryModel::GetInstance(); }

  static constexpr const char* kDialog =
      "DialogWindow{ name = 'hud_dialogwindow', x = 100, y = 700, w = 800, h = 60 }";
};

}  // namespace TL50
