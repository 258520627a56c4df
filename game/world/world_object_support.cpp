#include "game/world/world_object_support.h"

#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/app/game_app.h"
#include "game/world/inventory_model.h"

namespace TL50 {

bool IsItemHeld() {
  TInventoryModel* inventory = TInventoryModel::GetInstance();
  return inventory != nullptr && inventory->HasHeldItem();
}

bool IsAbilityInUse() {
  TInventoryModel* inventory = TInventoryModel::GetInstance();
  return inventory != nullptr && inventory->IsAbilityActive();
}

void SetGameCursorNamed(const char* name) {
  if (TGameApp* app = TGameApp::GetInstance()) app->SetGameCursorByName(name);
}

TString WorldScriptString(const char* name) {
  TWindowManager* manager = GetWindowManager();
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  return script != nullptr ? script->GetGlobalString(name) : TString("");
}

float WorldScriptNumber(const char* name) {
  TWindowManager* manager = GetWindowManager();
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  return script != nullptr ? float(script->GetGlobalNumber(name)) : 0.0f;
}

}  // namespace TL50
