// The player's progress: every named value the game world and its scripts
// keep for the current player, in the preferences database of the game
// application (booleans as 1 and 0, integers in decimal, written without an
// immediate commit). While no player is chosen the same keys go to the
// installation's values. Without the application object reads give the
// defaults and writes are dropped.
//
// It also keeps the game map's zones and rewards and the collectables that
// earn rewards: sized by "ConfigureGameMap", read by "LoadGameMap", shown
// (zone and reward windows under the top modal window) and saved by
// "UpdateGameMap".
//
// Its constructor registers "GetPrefStr", "SetPrefStr", "GetPrefInt",
// "SetPrefInt", "GetPrefBool", "SetPrefBool", "ConfigureGameMap",
// "UpdateGameMap", "UnlockZone", "CollectRewardItem", "ShowReward",
// "LoadGameMap" and "LoadInventory" in the window script.
//
// One instance, from the game's init callback to its shutdown callback.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/tstring.h"
#include "core/script/script_binding.h"
#include "game/app/game_singleton.h"

namespace TL50 {

class TGameProgress : public TGameSingleton<TGameProgress> {
 public:
  // The most zones, rewards or collectables per reward a map may have.
  static constexpr int32_t kMaxMapCount = 1000;

  TGameProgress();
  ~TGameProgress() = default;
  TGameProgress(const TGameProgress&) = delete;
  TGameProgress& operator=(const TGameProgress&) = delete;

  // A stored integer other than 0; false when missing.
  bool GetPrefBool(const TString& key);
  // 0 when missing or not a number.
  int GetPrefInt(const TString& key);
  // Empty when missing.
  TString GetPrefStr(const TString& key);
  void SetPrefBool(const TString& key, bool value);
  void SetPrefInt(const TString& key, int value);
  void SetPrefStr(const TString& key, const TString& value);

  // ---- The game map ----
  // Sizes the map: every zone locked, no reward given, no collectable
  // towards the next reward; the rewards given are read from
  // "gNumRewardsGiven". Counts below 0 count as 0; a count above
  // kMaxMapCount refuses the call (logged).
  void ConfigureGameMap(int zones, int rewards, int itemsPerReward);
  // The zones and rewards from the player's progress.
  void LoadGameMap();
  void SaveGameMap();
  // The zone and reward windows as unlocked and given, every collectable
  // indicator hidden, then saved.
  void UpdateGameMap();
  // Zone 1 to the zone count; always updates the map.
  void UnlockZone(int zone);
  // One more collectable: a reward every "items per reward", the first
  // collectable's tutorial, and the dialog once every collectable is found.
  void CollectRewardItem(const TString& name);
  void ShowReward(int /*number*/) { UpdateGameMap(); }
  // The window of that name under the top modal window or one of its
  // ancestors shows or hides; false when there is none.
  bool SetWindowVisible(const TString& name, bool visible);

  int32_t GetZoneCount() const { return int32_t(mZoneUnlocked.size()); }
  bool IsZoneUnlocked(int32_t index) const { return mZoneUnlocked[size_t(index)] != 0; }
  int32_t GetRewardCount() const { return int32_t(mRewardGiven.size()); }
  bool IsRewardGiven(int32_t index) const { return mRewardGiven[size_t(index)] != 0; }
  int32_t GetRewardsGiven() const { return mRewardsGiven; }
  int32_t GetRewardItemsCollected() const { return mRewardItemsCollected; }
  int32_t GetItemsPerReward() const { return mItemsPerReward; }

  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  void LoadInventory();

  std::vector<uint8_t> mZoneUnlocked;
  std::vector<uint8_t> mRewardGiven;
  int32_t mRewardsGiven = 0;
  int32_t mRewardItemsCollected = 0;
  int32_t mItemsPerReward = 0;
  TScriptLiveness mLiveness;
};

// The current player's progress values through the instance; the defaults
// (false, 0, "") and no write while there is none.
bool ProgressBool(const TString& key);
int32_t ProgressInt(const TString& key);
TString ProgressStr(const TString& key);
void SetProgressBool(const TString& key, bool value);
void SetProgressInt(const TString& key, int32_t value);
void SetProgressStr(const TString& key, const TString& value);

// "LastLevelStory" of the player's progress.
TString GetLastLevelStory();
void SetLastLevelStory(const TString& story);

}  // namespace TL50
