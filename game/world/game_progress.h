// The player's progress: every named value the game world and its scripts
// keep for the current player, in the preferences database of the game
// application (booleans as 1 and 0, integers in decimal, written without an
// immediate commit). While no player is chosen the same keys go to the
// installation's values. Without the application object reads give the
// defaults and writes are dropped.
//
// Its constructor registers "GetPrefStr", "SetPrefStr", "GetPrefInt",
// "SetPrefInt", "GetPrefBool" and "SetPrefBool" in the window script. The
// map zones, rewards and collectables come with the game world.
//
// One instance, from the game's init callback to its shutdown callback.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"
#include "game/app/game_singleton.h"
#include "core/script/script_binding.h"

namespace TL50 {

class TGameProgress : public TGameSingleton<TGameProgress> {
 public:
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

  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  TScriptLiveness mLiveness;
};

}  // namespace TL50
