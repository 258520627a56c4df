/*
 * Drives the abilities panel from the player's progress. The constructor reads the ability count
 * from the window script, and PostChildrenInit hides the icons not yet gained and marks the
 * selection. The script functions update "iNumActiveAbilities" and "iCurAbility", show or hide the
 * numbered children and play sounds through the current room's game window.
 */
#include "game/world/abilities.h"

#include <algorithm>
#include <cmath>

#include "core/base/log_once.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/inventory_model.h"
#include "game/world/room_manager.h"

namespace TL50 {

TAbilities::TAbilities() {
  TWindowManager* manager = GetWindowManager();
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  const double count = script != nullptr ? script->GetGlobalNumber("kNumAbilities") : 0.0;
  // A missing, infinite or NaN count gives 0; otherwise the count is truncated and held to 0..64,
  // so 70.9 becomes 64 and -2 becomes 0.
  const double clamped = std::isfinite(count) ? std::clamp(std::trunc(count), 0.0, double(kMostAbilities)) : 0.0;
  mAbilityCount = int32_t(clamped);
  // Logs only when the clamp changed the truncated value (or the count was not finite); a
  // fractional 3.7 becomes 3 without a log line.
  if (clamped != std::trunc(count)) {
    WriteLogLineOnce("abilities:count", TString::Format("TAbilities: \"kNumAbilities\" %g is taken as %d", count,
                                                        mAbilityCount));
  }
  BindScriptFunctions();
}

TWindow* TAbilities::Create() { return new TAbilities(); }

// The address of Create serves as the type's id.
const void* TAbilities::GetClassId() { return reinterpret_cast<const void*>(&TAbilities::Create); }

void TAbilities::ShowChild(const char* format, int32_t ability, bool shown) {
  if (TWindow* child = FindWindow(TString::Format(format, ability))) child->SetVisible(shown);
}

void TAbilities::PlayRoomSound(const TString& file) {
  TRoomManager* rooms = TRoomManager::GetInstance();
  if (TGameWindow* room = rooms != nullptr ? rooms->GetGameWindow() : nullptr) room->PlaySound(file, 1.0f, 0, 0, 0);
}

void TAbilities::PostChildrenInit(TWindowStyle& style) {
  TImage::PostChildrenInit(style);
  const int32_t gained = std::max(0, ProgressInt("iNumActiveAbilities"));
  // Icons from the gained count upward are hidden; with 3 gained of 5, ability_3 and ability_4 are
  // hidden.
  for (int32_t i = gained; i < mAbilityCount; ++i) ShowChild("ability_%i", i, false);
  SetCurrentAbility(ProgressInt("iCurAbility"));
  // Set only after the first selection, so that selection plays no sound.
  mReady = true;
}

void TAbilities::SetCurrentAbility(int32_t ability) {
  if (ability < 0 || ability >= mAbilityCount) return;
  SetProgressInt("iCurAbility", ability);
  for (int32_t i = 0; i < mAbilityCount; ++i) ShowChild("ability_select_%i", i, i == ability);
  if (mReady) PlayRoomSound(TString::Format("audio/sfx/abilities/ability_select_%i.ogg", ability));
}

int32_t TAbilities::GetCurrentAbility() { return ProgressInt("iCurAbility"); }

void TAbilities::AddAbility() {
  const int32_t gained = ProgressInt("iNumActiveAbilities");
  // Nothing is gained once all are gained, or while the stored count is negative.
  if (gained < 0 || gained >= mAbilityCount) return;
  SetProgressInt("iNumActiveAbilities", gained + 1);
  ShowChild("ability_%i", gained, true);
  SetCurrentAbility(gained);
}

void TAbilities::UseAbility() {
  if (ProgressInt("iNumActiveAbilities") <= 0) return;
  if (TInventoryModel* model = TInventoryModel::GetInstance()) model->SetAbilityActive(true);
  PlayRoomSound(TString::Format("audio/sfx/abilities/ability_use_%i.ogg", ProgressInt("iCurAbility")));
}

}  // namespace TL50
