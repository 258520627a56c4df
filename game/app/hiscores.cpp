/*
 * Keeps scores and medals in memory, keyed by the player and game mode last set through
 * SetContextValue, so that context must be set before scores are logged, medals awarded or entries
 * read. LogScore keeps each mode's table sorted best first, which lets the readers derive a rank
 * from a row's position. Requests only log and set one failure flag, and PollRequest consumes that
 * flag.
 */
#include "game/app/hiscores.h"

#include <algorithm>

#include "core/base/debug_log.h"

namespace TL50 {

const char THvHiscores::kOfflineError[] = "Online high scores are not available in this version of the game.";

THvHiscores::THvHiscores() : mPlayer(""), mGameMode("") {
  WriteLogLine("THvHiscores: high scores and medals are kept for this run only; online scores are not available");
}

// Kinds other than 1 and 2 change nothing.
void THvHiscores::SetContextValue(int32_t kind, const TString& text) {
  if (kind == 1) mPlayer = text;
  if (kind == 2) mGameMode = text;
}

const std::vector<THvHiscores::TEntry>* THvHiscores::CurrentTable() const {
  const auto table = mTables.find(mGameMode);
  return table != mTables.end() ? &table->second : nullptr;
}

void THvHiscores::LogScore(int32_t score, bool keepBest, const TString& gameData) {
  // operator[] creates the mode's table on first use, so even a score that keepBest rejects leaves
  // a table that CurrentTable then finds.
  std::vector<TEntry>& table = mTables[mGameMode];
  if (keepBest) {
    // The player's first row is their best, since the table is sorted best first; an equal or
    // lower new score keeps it, a higher one replaces it, and the loop stops because erase
    // invalidates the iterator.
    for (auto entry = table.begin(); entry != table.end(); ++entry) {
      if (entry->player != mPlayer) continue;
      if (entry->score >= score) return;
      table.erase(entry);
      break;
    }
  }
  // Inserting before the first strictly lower score puts ties after existing equal scores: a table
  // of 900, 500 plus a new 500 becomes 900, 500, 500, with the new row last.
  const auto place = std::find_if(table.begin(), table.end(), [&](const TEntry& e) { return e.score < score; });
  table.insert(place, TEntry{mPlayer, score, gameData});
}

void THvHiscores::AwardMedal(const TString& name, int32_t type, const TString& gameData) {
  // Medals are keyed by player only, so a medal name is held once across all game modes; the mode
  // is only recorded with it.
  std::vector<TMedal>& medals = mMedals[mPlayer];
  for (const TMedal& medal : medals) {
    if (medal.name == name) return;
  }
  medals.push_back(TMedal{name, type, mGameMode, gameData});
}

void THvHiscores::DeleteUserData(const TString& player) {
  // A player with no data changes nothing; tables left empty stay in the map.
  mMedals.erase(player);
  for (auto& table : mTables) {
    auto& rows = table.second;
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const TEntry& e) { return e.player == player; }),
               rows.end());
  }
}

bool THvHiscores::GetMedalInfo(int32_t index, TString& name, int32_t& type, TString& gameMode,
                               TString& gameData) const {
  const auto medals = mMedals.find(mPlayer);
  // Indexes are zero-based in award order.
  if (medals == mMedals.end() || index < 0 || index >= int32_t(medals->second.size())) return false;
  const TMedal& medal = medals->second[size_t(index)];
  name = medal.name;
  type = medal.type;
  gameMode = medal.gameMode;
  gameData = medal.gameData;
  return true;
}

int32_t THvHiscores::NumEarnedMedals() const {
  const auto medals = mMedals.find(mPlayer);
  return medals == mMedals.end() ? 0 : int32_t(medals->second.size());
}

// Nothing is ever submitted here.
int32_t THvHiscores::NumMedalsToSubmit() const { return NumEarnedMedals(); }

bool THvHiscores::GetPlayerScore(int32_t kind, int32_t& score, int32_t& rank, TString& text) const {
  // Kinds 0 and 2 give the same row here because nothing is ever submitted; the first match is the
  // best row and its rank is its one-based position.
  if (kind != 0 && kind != 2) return false;
  const std::vector<TEntry>* table = CurrentTable();
  if (table == nullptr) return false;
  for (size_t i = 0; i < table->size(); ++i) {
    if ((*table)[i].player != mPlayer) continue;
    score = (*table)[i].score;
    rank = int32_t(i) + 1;
    text = (*table)[i].gameData;
    return true;
  }
  return false;
}

int32_t THvHiscores::GetTableSize(bool local) const {
  const std::vector<TEntry>* table = local ? CurrentTable() : nullptr;
  return table == nullptr ? 0 : int32_t(table->size());
}

bool THvHiscores::GetTableEntry(bool local, int32_t index, int32_t& rank, TString& name, bool& submitted,
                                int32_t& score, TString& gameData) const {
  const std::vector<TEntry>* table = local ? CurrentTable() : nullptr;
  if (table == nullptr || index < 0 || index >= int32_t(table->size())) return false;
  const TEntry& entry = (*table)[size_t(index)];
  // Index 2 gives rank 3.
  rank = index + 1;
  name = entry.player;
  submitted = false;
  score = entry.score;
  gameData = entry.gameData;
  return true;
}

bool THvHiscores::GetUserAccount(TString& /*account*/, TString& /*password*/) const { return false; }

bool THvHiscores::GetCategoryName(int32_t /*index*/, TString& /*text*/) const { return false; }

// A flag rather than a queue: several requests before one poll yield a single failure report.
void THvHiscores::StartRequest(const char* what) {
  WriteLogLine(TString::Format("THvHiscores: %s: %s", what, kOfflineError));
  mRequestFailed = true;
}

void THvHiscores::RequestCategories() { StartRequest("score categories"); }

void THvHiscores::RequestScores(int32_t /*category*/) { StartRequest("global scores"); }

// Refuses what the service would refuse before anything is sent: a name
// that is not plain ASCII, and a request with nothing to submit.
bool THvHiscores::Submit(const TString& nameOrAccount, const TString& /*password*/, bool /*remember*/,
                         int32_t kinds) {
  // This refusal leaves the failure flag alone, so PollRequest does not report it.
  if (!nameOrAccount.IsAscii()) {
    WriteLogLine(TString::Format("ERROR -------- ERROR -------- Invalid User name %s", nameOrAccount.CStr()));
    return false;
  }
  int32_t score = 0, rank = 0;
  TString data;
  // Kind 2 looks only at the current game mode's table, while the medal count covers every mode
  // the player earned medals in.
  const bool hasScore = (kinds & kSubmitScore) != 0 && GetPlayerScore(2, score, rank, data);
  const bool hasMedals = (kinds & kSubmitMedals) != 0 && NumEarnedMedals() > 0;
  // Refusing for lack of content logs nothing and sets no flag.
  if (!hasScore && !hasMedals) return false;
  StartRequest("submitting");
  return true;
}

int32_t THvHiscores::PollRequest(TString& error, bool& qualified) {
  qualified = false;
  // With no pending failure it returns 0, so a poll after no request reads as done.
  if (!mRequestFailed) return 0;
  mRequestFailed = false;
  error = kOfflineError;
  return 2;
}

}  // namespace TL50
