// The high-score and medal client as far as it works offline: a local table
// of scores per game mode and the medals of each player, kept in memory for
// the run. Online requests (categories, global tables, submitting) are not
// available yet: they fail at once and PollRequest reports the failure with
// an error text. The online services replace this class. The screens reach
// it through the client interface (hiscore_client.h).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/base/tstring.h"
#include "game/app/hiscore_client.h"

namespace TL50 {

class THvHiscores : public THiscoreClient {
 public:
  THvHiscores();
  THvHiscores(const THvHiscores&) = delete;
  THvHiscores& operator=(const THvHiscores&) = delete;

  // Kind 1: the current player's name; kind 2: the game mode's service name.
  void SetContextValue(int32_t kind, const TString& text);

  // Records a finished game in the local table of the current game mode;
  // with keepBest only a score above the player's best stays in the table.
  void LogScore(int32_t score, bool keepBest, const TString& gameData);
  // Adds a medal to the current player unless the player holds it already.
  void AwardMedal(const TString& name, int32_t type, const TString& gameData);
  // Removes the player's scores and medals.
  void DeleteUserData(const TString& player);

  // Medal index of the current player; false out of range (outputs kept).
  bool GetMedalInfo(int32_t index, TString& name, int32_t& type, TString& gameMode, TString& gameData) const;
  int32_t NumMedalsToSubmit() const;
  int32_t NumEarnedMedals() const;

  // Kind 0 best local entry not submitted, 1 the downloaded table's entry
  // (never here), 2 the best local entry; false when there is none.
  bool GetPlayerScore(int32_t kind, int32_t& score, int32_t& rank, TString& text) const override;
  // Rows of the current game mode's local table (local) or of the
  // downloaded table (none here).
  int32_t GetTableSize(bool local) const override;
  bool GetTableEntry(bool local, int32_t index, int32_t& rank, TString& name, bool& submitted, int32_t& score,
                     TString& gameData) const override;
  bool GetUserAccount(TString& account, TString& password) const override;

  void RequestCategories() override;
  int32_t GetNumCategories() const override { return 0; }
  bool GetCategoryName(int32_t index, TString& text) const override;
  void RequestScores(int32_t category) override;
  bool Submit(const TString& nameOrAccount, const TString& password, bool remember, int32_t kinds) override;
  // 0 done, 2 failed (error text set), other values still running. Every
  // request here has failed.
  int32_t PollRequest(TString& error, bool& qualified) override;

  static const char kOfflineError[];

 private:
  struct TEntry {
    TString player;
    int32_t score;
    TString gameData;
  };
  struct TMedal {
    TString name;
    int32_t type;
    TString gameMode;
    TString gameData;
  };

  void StartRequest(const char* what);
  const std::vector<TEntry>* CurrentTable() const;

  TString mPlayer;
  TString mGameMode;
  std::map<TString, std::vector<TEntry>> mTables;     // by game mode, best first
  std::map<TString, std::vector<TMedal>> mMedals;     // by player
  bool mRequestFailed = false;
};

}  // namespace TL50
