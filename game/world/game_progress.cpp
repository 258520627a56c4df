/*
 * Keeps the game map's zone and reward flags and serves per-player preference values to scripts
 * and C++. Reads and writes go to the preferences database under the current user; with no app,
 * reads give 0 or an empty string and writes do nothing. ConfigureGameMap sizes the flag arrays
 * and LoadGameMap fills them. UpdateGameMap shows the matching windows and saves the flags.
 * UnlockZone and CollectRewardItem change flags and then update.
 */
#include "game/world/game_progress.h"

#include "core/base/debug_log.h"
#include "core/prefs/prefs_db.h"
#include "core/window/button.h"
#include "core/window/modal_window.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/app/game_app.h"
#include "game/app/pref_values.h"
#include "game/hud/tutorial_window.h"
#include "game/windows/script_state.h"
#include "game/world/inventory_model.h"
#include "game/world/world_object_support.h"

namespace TL50 {

namespace {

// The keys are 1-based: zone 3 is "zone_3_Unlocked" and reward 2 is "reward_2_Given".
TString ZoneKey(int32_t number) { return TString::Format("zone_%d", number).Concat("_Unlocked"); }
TString RewardKey(int32_t number) { return TString::Format("reward_%d", number).Concat("_Given"); }

}  // namespace

TGameProgress::TGameProgress() {
  // With no script state, nothing is registered and scripts cannot reach these functions.
  lua_State* L = GameScriptState("TGameProgress");
  if (L == nullptr) return;
  RegisterScriptFunction(L, "ConfigureGameMap", this, &TGameProgress::ConfigureGameMap);
  RegisterScriptFunction(L, "UpdateGameMap", this, &TGameProgress::UpdateGameMap);
  RegisterScriptFunction(L, "UnlockZone", this, &TGameProgress::UnlockZone);
  RegisterScriptFunction(L, "CollectRewardItem", this, &TGameProgress::CollectRewardItem);
  RegisterScriptFunction(L, "ShowReward", this, &TGameProgress::ShowReward);
  RegisterScriptFunction(L, "GetPrefStr", this, &TGameProgress::GetPrefStr);
  RegisterScriptFunction(L, "SetPrefStr", this, &TGameProgress::SetPrefStr);
  RegisterScriptFunction(L, "GetPrefInt", this, &TGameProgress::GetPrefInt);
  RegisterScriptFunction(L, "SetPrefInt", this, &TGameProgress::SetPrefInt);
  RegisterScriptFunction(L, "GetPrefBool", this, &TGameProgress::GetPrefBool);
  RegisterScriptFunction(L, "SetPrefBool", this, &TGameProgress::SetPrefBool);
  RegisterScriptFunction(L, "LoadGameMap", this, &TGameProgress::LoadGameMap);
  RegisterScriptFunction(L, "LoadInventory", this, &TGameProgress::LoadInventory);
}

// A bool is an int that is not 0; SetPrefBool stores 1 or 0.
bool TGameProgress::GetPrefBool(const TString& key) { return GetPrefInt(key) != 0; }

int TGameProgress::GetPrefInt(const TString& key) {
  TGameApp* app = TGameApp::GetInstance();
  if (app == nullptr) return 0;
  return ReadPrefInt(*app->GetPrefsDB(), key, 0, app->GetCurrentUser());
}

TString TGameProgress::GetPrefStr(const TString& key) {
  TGameApp* app = TGameApp::GetInstance();
  if (app == nullptr) return TString("");
  return app->GetPrefsDB()->GetValue(key, TString(""), app->GetCurrentUser());
}

void TGameProgress::SetPrefBool(const TString& key, bool value) { SetPrefInt(key, value ? 1 : 0); }

void TGameProgress::SetPrefInt(const TString& key, int value) {
  TGameApp* app = TGameApp::GetInstance();
  if (app != nullptr) app->GetPrefsDB()->SetInt(key, value, app->GetCurrentUser(), false);
}

void TGameProgress::SetPrefStr(const TString& key, const TString& value) {
  TGameApp* app = TGameApp::GetInstance();
  if (app != nullptr) app->GetPrefsDB()->SetValue(key, value, app->GetCurrentUser(), false);
}

// ---------------------------------------------------------------------------
// The game map.

void TGameProgress::ConfigureGameMap(int zones, int rewards, int itemsPerReward) {
  // Counts above kMaxMapCount are logged and leave the arrays as they were. Negative counts size
  // the arrays to zero.
  if (zones > kMaxMapCount || rewards > kMaxMapCount || itemsPerReward > kMaxMapCount) {
    WriteLogLine(TString::Format("ConfigureGameMap: %d zones, %d rewards, %d items per reward: more than %d; "
                                 "the map is left as it was",
                                 zones, rewards, itemsPerReward, kMaxMapCount));
    return;
  }
  mZoneUnlocked.assign(size_t(zones > 0 ? zones : 0), 0);
  mRewardGiven.assign(size_t(rewards > 0 ? rewards : 0), 0);
  // The given-reward count is read back and clamped at 0, but the flags stay cleared until
  // LoadGameMap, and the collected-item count restarts at 0.
  mRewardsGiven = GetPrefInt("gNumRewardsGiven");
  if (mRewardsGiven < 0) mRewardsGiven = 0;
  mRewardItemsCollected = 0;
  // With 0 items per reward, every collected item completes a reward.
  mItemsPerReward = itemsPerReward > 0 ? itemsPerReward : 0;
}

void TGameProgress::LoadGameMap() {
  // Index i holds zone i + 1.
  for (size_t i = 0; i < mZoneUnlocked.size(); ++i) mZoneUnlocked[i] = GetPrefBool(ZoneKey(int32_t(i) + 1)) ? 1 : 0;
  for (size_t j = 0; j < mRewardGiven.size(); ++j) mRewardGiven[j] = GetPrefBool(RewardKey(int32_t(j) + 1)) ? 1 : 0;
  mRewardItemsCollected = GetPrefInt("NumRewardItemsCollected");
}

void TGameProgress::SaveGameMap() {
  for (size_t i = 0; i < mZoneUnlocked.size(); ++i) SetPrefBool(ZoneKey(int32_t(i) + 1), mZoneUnlocked[i] != 0);
  for (size_t j = 0; j < mRewardGiven.size(); ++j) SetPrefBool(RewardKey(int32_t(j) + 1), mRewardGiven[j] != 0);
  SetPrefInt("NumRewardItemsCollected", mRewardItemsCollected);
}

void TGameProgress::UpdateGameMap() {
  for (size_t i = 0; i < mZoneUnlocked.size(); ++i) {
    SetWindowVisible(TString::Format("zone_%d", int32_t(i) + 1), mZoneUnlocked[i] != 0);
  }
  for (size_t j = 0; j < mRewardGiven.size(); ++j) {
    SetWindowVisible(TString::Format("reward_%d", int32_t(j) + 1), mRewardGiven[j] != 0);
  }
  // "%.2d" pads to two digits, so indicator 3 is "hud_collectable_indicator_03". Every update
  // hides them all.
  for (int32_t k = 1; k <= mItemsPerReward; ++k) {
    SetWindowVisible(TString::Format("hud_collectable_indicator_%.2d", k), false);
  }
  // Every update also saves, which is how UnlockZone and CollectRewardItem persist their changes.
  SaveGameMap();
}

void TGameProgress::UnlockZone(int zone) {
  // An out-of-range zone changes no flag but still updates and saves the map.
  if (zone >= 1 && zone <= GetZoneCount()) mZoneUnlocked[size_t(zone) - 1] = 1;
  UpdateGameMap();
}

void TGameProgress::CollectRewardItem(const TString& /*name*/) {
  mRewardItemsCollected = CountOneMore(mRewardItemsCollected);
  // Reaching mItemsPerReward restarts the count and gives the next reward in order, if any remain:
  // with 3 items per reward, the third item sets the flag at index mRewardsGiven, which is reward
  // mRewardsGiven + 1.
  if (mRewardItemsCollected >= mItemsPerReward) {
    mRewardItemsCollected = 0;
    if (mRewardsGiven >= 0 && mRewardsGiven < GetRewardCount()) {
      mRewardGiven[size_t(mRewardsGiven)] = 1;
      UpdateGameMap();
      ++mRewardsGiven;
      // The given count is stored at once so that ConfigureGameMap can read it back.
      SetPrefInt("gNumRewardsGiven", mRewardsGiven);
    }
  }
  // The running total of found collectables is kept apart from the per-reward count and is not
  // reset here.
  SetPrefInt("gNumCollectablesFound", CountOneMore(GetPrefInt("gNumCollectablesFound")));
  TWindowManager* manager = GetWindowManager();
  TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr;
  // The first-collectable tutorial shows only while no reward has been given and at most one item
  // counts toward the next.
  if (mRewardItemsCollected <= 1 && mRewardsGiven == 0 && top != nullptr) {
    if (TTutorialWindow* tutorial = WindowCast<TTutorialWindow>(top->FindWindow("tutorial_first_collectable"))) {
      tutorial->Show(true, 0);
    }
  }
  // The map is updated and saved here again, even when no reward was given, so the new collected
  // count is stored.
  UpdateGameMap();
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  const double total = script != nullptr ? script->GetGlobalNumber("kNumCollectables") : 0.0;
  // The dialog for finding every collectable shows once; the stored shown flag keeps it from
  // repeating.
  if (GetPrefInt("gNumCollectablesFound") >= total && !GetPrefBool("gShowedCollectableRewardDialog") &&
      manager != nullptr) {
    manager->DoWindowCommand(top,
                             "DisplayDialog { 'scripts/ok.lua',body ='tutorial_hint_foundallcollectables',title = '' }");
    SetPrefBool("gShowedCollectableRewardDialog", true);
  }
}

bool TGameProgress::SetWindowVisible(const TString& name, bool visible) {
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return false;
  // The search climbs from the top modal through its parents and stops at the first window that
  // finds one of that name; it returns false when none does.
  for (TWindow* window = manager->GetTopModal(); window != nullptr; window = window->GetParent()) {
    TWindow* found = window->FindWindow(name);
    if (found == nullptr) continue;
    found->SetVisible(visible);
    if (!visible) {
      // A button hidden under the pointer is told the pointer left, so it drops its rollover
      // state.
      if (TButton* button = WindowCast<TButton>(found)) button->OnMouseLeave();
    }
    manager->Invalidate();
    return true;
  }
  return false;
}

void TGameProgress::LoadInventory() {
  if (TInventoryModel* inventory = TInventoryModel::GetInstance()) inventory->LoadInventory();
}

// ---------------------------------------------------------------------------

bool ProgressBool(const TString& key) {
  // With no progress singleton, these reads give false, 0 or an empty string, and the writes below
  // do nothing.
  TGameProgress* progress = TGameProgress::GetInstance();
  return progress != nullptr && progress->GetPrefBool(key);
}

int32_t ProgressInt(const TString& key) {
  TGameProgress* progress = TGameProgress::GetInstance();
  return progress != nullptr ? progress->GetPrefInt(key) : 0;
}

TString ProgressStr(const TString& key) {
  TGameProgress* progress = TGameProgress::GetInstance();
  return progress != nullptr ? progress->GetPrefStr(key) : TString("");
}

void SetProgressBool(const TString& key, bool value) {
  if (TGameProgress* progress = TGameProgress::GetInstance()) progress->SetPrefBool(key, value);
}

void SetProgressInt(const TString& key, int32_t value) {
  if (TGameProgress* progress = TGameProgress::GetInstance()) progress->SetPrefInt(key, value);
}

void SetProgressStr(const TString& key, const TString& value) {
  if (TGameProgress* progress = TGameProgress::GetInstance()) progress->SetPrefStr(key, value);
}

TString GetLastLevelStory() { return ProgressStr("LastLevelStory"); }

void SetLastLevelStory(const TString& story) { SetProgressStr("LastLevelStory", story); }

}  // namespace TL50
