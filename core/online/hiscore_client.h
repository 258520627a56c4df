// What the high-score screens need of the high-score client: the local and
// downloaded tables, the current player's own entries and account, and the
// online requests (categories, a category's table, a submission), which run
// while the screens poll them. THvHiscores is the game's client; tests put
// a client with scripted replies in its place (game/app/hiscore_client.h
// chooses the one the screens use).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"

namespace TL50 {

class THiscoreClient {
 public:
  // The bits of Submit's kinds.
  static constexpr int32_t kSubmitScore = 1;
  static constexpr int32_t kSubmitMedals = 2;
  // PollRequest's answers besides "still running".
  static constexpr int32_t kRequestDone = 0;
  static constexpr int32_t kRequestFailed = 2;

  virtual ~THiscoreClient() = default;

  // The current player's entry: kind 0 the best local entry not yet
  // submitted, 1 the entry in the downloaded table, 2 the best local entry;
  // false when there is none.
  virtual bool GetPlayerScore(int32_t kind, int32_t& score, int32_t& rank, TString& text) const = 0;
  // Rows of the current game mode's local table (local) or of the
  // downloaded table.
  virtual int32_t GetTableSize(bool local) const = 0;
  // One row; false out of range. anonymous: the row carries no account
  // (always so for local rows), so it shows no mark of its own.
  virtual bool GetTableEntry(bool local, int32_t index, int32_t& rank, TString& name, bool& anonymous,
                             int32_t& score, TString& gameData) const = 0;
  // The online account stored for the current player; false when none.
  virtual bool GetUserAccount(TString& account, TString& password) const = 0;

  virtual void RequestCategories() = 0;
  virtual int32_t GetNumCategories() const = 0;
  // False out of range.
  virtual bool GetCategoryName(int32_t index, TString& text) const = 0;
  virtual void RequestScores(int32_t category) = 0;
  // Starts submitting the current player's best unsubmitted score and/or
  // medals (kinds); false when the request is refused and nothing was sent
  // (a name that is not plain ASCII, nothing to submit).
  virtual bool Submit(const TString& nameOrAccount, const TString& password, bool remember, int32_t kinds) = 0;
  // kRequestDone, kRequestFailed (error set) or any other value while the
  // request runs; scoreReported: the server reported the submitted score
  // taken into its table.
  virtual int32_t PollRequest(TString& error, bool& scoreReported) = 0;
};

}  // namespace TL50
