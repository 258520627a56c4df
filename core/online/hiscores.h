// The game's high scores and medals: the local tables of every game mode,
// each player's medals and remembered server accounts, kept in the
// enciphered store "user:hiscore.dat" (hiscore_store.h), and the requests
// to the high-score server (categories, a category's table, a submission),
// which run over HTTP on TSimpleHttp, or through the local server module
// when the program's folder holds one.
//
// The store is written after every change (a logged score, a medal, a
// deleted player, a submission's outcome), and only when saving is on: a
// game without its "encryptionkey" keeps its scores in memory and never
// overwrites the store. A save replaces the file whole (owner-only); a
// store that failed its checks is first kept beside it as
// "hiscore.dat.bad".
//
// Several copies of the game may share the user folder. A save takes the
// file's lock (file_update_lock.h), reads what is stored now and makes this
// copy's changes since its last save again on it (the scores, medals,
// submitted flags and accounts it changed), so that what another copy saved
// stays; this copy then holds what it wrote. Nothing is written without the
// lock: when another copy keeps it past a short wait (lock_wait.h), the
// changes stay pending for the next save, and the destructor, as the game
// ends, saves what is still pending (or logs that it could not). Each save
// also clears the temporaries of saves that were killed mid-write.
//
// One request runs at a time: each new one abandons the last. The screens
// poll it once per frame.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/tstring.h"
#include "core/online/hiscore_client.h"
#include "core/online/hiscore_state.h"

namespace TL50 {

struct THiscoreData;

// Where replies come from in place of the network and the module (tests and
// fuzzing): requests are then built but not sent.
class THiscoreReplySource {
 public:
  virtual ~THiscoreReplySource() = default;
  // 0 running, 1 the reply is ready, other values failed.
  virtual int32_t GetStatus() = 0;
  virtual TString GetReply() = 0;
};

class THvHiscores : public THiscoreClient {
 public:
  // Reads the store, the local server module, the high-score settings of
  // "settings.xml" and the working folder's "hiscoreserver.txt".
  explicit THvHiscores(bool saveEnabled);
  ~THvHiscores() override;
  THvHiscores(const THvHiscores&) = delete;
  THvHiscores& operator=(const THvHiscores&) = delete;

  // Kind 0 the language (unless "settings.xml" fixed it), 1 the current
  // player (which forgets the last account name), 2 the current game mode.
  void SetContextValue(int32_t kind, const TString& value);

  // Records a finished game of the current player in the current game
  // mode's table and saves.
  void LogScore(int32_t score, bool keepBest, const TString& gameData);
  // Gives the current player a medal unless held (type 0 once, type 1 once
  // per game mode).
  void AwardMedal(const TString& name, int32_t type, const TString& gameData);
  // Removes a player's rows, medals and remembered account, and saves.
  void DeleteUserData(const TString& player);

  int32_t NumEarnedMedals() const;
  int32_t NumMedalsToSubmit() const;
  // Medal index of the current player; false (outputs untouched) outside
  // the list.
  bool GetMedalInfo(int32_t index, TString& name, int32_t& type, TString& gameMode, TString& gameData) const;

  // THiscoreClient.
  bool GetPlayerScore(int32_t kind, int32_t& score, int32_t& rank, TString& text) const override;
  int32_t GetTableSize(bool local) const override;
  bool GetTableEntry(bool local, int32_t index, int32_t& rank, TString& name, bool& anonymous, int32_t& score,
                     TString& gameData) const override;
  bool GetUserAccount(TString& account, TString& password) const override;
  void RequestCategories() override;
  int32_t GetNumCategories() const override;
  bool GetCategoryName(int32_t index, TString& text) const override;
  void RequestScores(int32_t category) override;
  bool Submit(const TString& account, const TString& password, bool remember, int32_t kinds) override;
  int32_t PollRequest(TString& error, bool& scoreReported) override;

  // False when the changes stay pending: the lock was not won, or the file
  // could not be written.
  bool SaveStore();
  void LoadStore();

  // The URL requests go to.
  TString GetServerUrl() const;

  // Replies from the source (not owned; null: the network or the module).
  void SetReplySource(THiscoreReplySource* source);

 private:
  bool SubmitScore(const TString& account, const TString& password, bool remember, bool withMedals);
  bool SubmitMedals(const TString& medals, const TString& account, const TString& password, bool remember);
  void RememberAccount(const TString& account, const TString& password, bool remember);
  void ForgetAccount(const TString& player);
  void MarkRowsSubmitted(const TString& mode, const TString& player);
  void MarkMedalsSubmitted(const TString& player);
  // Makes the change on what this copy holds and keeps it for the next
  // save; its answer.
  bool ApplyChange(THiscoreChange change);
  void StartRequest(int32_t kind);
  void LoadLocalServer();
  void ReadHiscoreSettings();
  void ReadServerOverride();
  bool CheckReply(const TString& reply);
  TString SelectErrorText() const;
  int32_t ReadSubmissionReply(const TString& reply, TString& error, bool& scoreReported);
  int32_t ReadScoresReply(const TString& reply, TString& error);
  int32_t ReadCategoriesReply(const TString& reply, TString& error);
  bool GetServerScore(int32_t& score, int32_t& rank, TString& text) const;
  const THiscoreRow* BestLocalRow(bool unsubmittedOnly) const;

  std::unique_ptr<THiscoreData> mData;
};

}  // namespace TL50
