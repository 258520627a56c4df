#include "game/world/inventory_model.h"

#include "game/app/game_app.h"

namespace TL50 {

void TInventoryModel::SetHeldItem(InventoryItem* item) {
  mHeldItem = item;
  TGameApp* app = TGameApp::GetInstance();
  if (app == nullptr) return;
  app->SetGameCursorByName(item != nullptr ? item->GetUseCursor() : TString("cursor/cursor"));
}

}  // namespace TL50
