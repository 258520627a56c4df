#include "game/world/inventory_model.h"

#include "game/app/game_app.h"

namespace TL50 {

namespace {

TInventoryModel* gInstance = nullptr;

}  // namespace

TInventoryModel* TInventoryModel::CreateInstance() {
  gInstance = new TInventoryModel();
  return gInstance;
}

void TInventoryModel::DestroyInstance() {
  delete gInstance;
  gInstance = nullptr;
}

TInventoryModel* TInventoryModel::GetInstance() { return gInstance; }

void TInventoryModel::SetHeldItem(InventoryItem* item) {
  mHeldItem = item;
  TGameApp* app = TGameApp::GetInstance();
  if (app == nullptr) return;
  app->SetGameCursorByName(item != nullptr ? item->GetUseCursor() : TString("cursor/cursor"));
}

}  // namespace TL50
