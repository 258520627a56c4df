// A high-score client whose tables, account and request outcomes a test
// sets: each poll answers the next scripted result (1, still running, once
// they run out), and every request is written down.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "game/app/hiscore_client.h"

namespace TL50 {

class TFakeHiscoreClient : public THiscoreClient {
 public:
  struct TRow {
    std::string name;
    int32_t score;
    bool anonymous;
  };

  // Ranks are the row numbers from 1.
  std::vector<TRow> local;
  std::vector<TRow> global;
  std::vector<std::string> categories;
  // The current player's entries by kind (0 unsubmitted, 1 downloaded,
  // 2 best local): a negative score means none.
  int32_t playerScores[3] = {-1, -1, -1};
  int32_t playerRank = 0;
  bool hasAccount = false;
  std::string account;
  std::string password;

  // What the coming polls answer, and the error and qualified flag they give.
  std::deque<int32_t> polls;
  std::string error = "The server is down";
  bool qualified = false;
  // Submit refuses every request.
  bool refuse = false;

  // "categories", "scores N", "submit NAME kinds=K remember=R" (passwords
  // go to lastPassword), each followed by a space.
  std::string requests;
  std::string lastPassword;
  int32_t pollCount = 0;

  bool GetPlayerScore(int32_t kind, int32_t& score, int32_t& rank, TString& text) const override {
    if (kind < 0 || kind > 2 || playerScores[kind] < 0) return false;
    score = playerScores[kind];
    rank = playerRank;
    text = "";
    return true;
  }
  int32_t GetTableSize(bool isLocal) const override { return int32_t((isLocal ? local : global).size()); }
  bool GetTableEntry(bool isLocal, int32_t index, int32_t& rank, TString& name, bool& anonymous, int32_t& score,
                     TString& gameData) const override {
    const std::vector<TRow>& rows = isLocal ? local : global;
    if (index < 0 || index >= int32_t(rows.size())) return false;
    rank = index + 1;
    name = rows[size_t(index)].name.c_str();
    anonymous = rows[size_t(index)].anonymous;
    score = rows[size_t(index)].score;
    gameData = "";
    return true;
  }
  bool GetUserAccount(TString& outAccount, TString& outPassword) const override {
    if (!hasAccount) return false;
    outAccount = account.c_str();
    outPassword = password.c_str();
    return true;
  }
  void RequestCategories() override { requests += "categories "; }
  int32_t GetNumCategories() const override { return int32_t(categories.size()); }
  bool GetCategoryName(int32_t index, TString& text) const override {
    if (index < 0 || index >= int32_t(categories.size())) return false;
    text = categories[size_t(index)].c_str();
    return true;
  }
  void RequestScores(int32_t category) override { requests += "scores " + std::to_string(category) + " "; }
  bool Submit(const TString& name, const TString& pass, bool remember, int32_t kinds) override {
    requests += std::string("submit ") + name.CStr() + " kinds=" + std::to_string(kinds) +
                " remember=" + (remember ? "1" : "0") + " ";
    lastPassword = pass.CStr();
    return !refuse;
  }
  int32_t PollRequest(TString& outError, bool& outQualified) override {
    ++pollCount;
    if (polls.empty()) return 1;
    const int32_t result = polls.front();
    polls.pop_front();
    outQualified = qualified;
    if (result == kRequestFailed) outError = error.c_str();
    return result;
  }

  std::string TakeRequests() {
    std::string taken = requests;
    requests.clear();
    return taken;
  }
};

}  // namespace TL50
