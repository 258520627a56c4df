// The per-user preferences database "user:prefsdb.dat": player profiles,
// progress, options and the current player, kept enciphered with the
// "encryptionkey" setting. Without that setting the file is never opened:
// the values live in memory for the run.
//
// User numbers: -1 is the installation's global values, -2 the current user
// (the global values while there is none), 0 and up a user. The current
// user's number is the global value "curuser"; it is read on first use and
// again after every global write. The current user's stored values are
// cached, and so are the keys the current user has no value of (rooms ask
// for some of those every frame).
//
// Changes reach the file at the commit points: Commit, SetValue with commit,
// DeleteUser, the creation of the installation's row and the destruction of
// a writable database, each waiting a while for another program's hold on
// the file; CommitWhenDue, which the frame loop calls at every step, commits
// changes that have waited about a second, so a crash loses no more; and
// CommitBriefly, for the moment the window loses the focus. Those two never
// hold a frame up for long. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "core/base/tstring.h"

namespace TL50 {

class TEncryption;
class TPrefsStorage;

class TPrefsDB {
 public:
  explicit TPrefsDB(bool writable);
  ~TPrefsDB();
  TPrefsDB(const TPrefsDB&) = delete;
  TPrefsDB& operator=(const TPrefsDB&) = delete;

  // The stored text, or the default when the key has none.
  TString GetValue(const TString& key, const TString& defaultValue, int32_t user);
  // GetValue read as a decimal integer (0 for a text that is no number).
  int32_t GetInt(const TString& key, int32_t defaultValue, int32_t user);

  // Writing for a user number at or past the count creates the users up to
  // it; numbers below -2 are refused.
  void SetValue(const TString& key, const TString& value, int32_t user, bool commit);
  void SetInt(const TString& key, int32_t value, int32_t user, bool commit);

  // The current user's number, -1 when there is none.
  int32_t GetCurrentUser();
  // Stores the number as "curuser" (without commit) and makes it current;
  // -2 means none.
  void SetCurrentUser(int32_t user);

  int32_t GetUserCount() const;
  // Removes the user and commits; later users move down by one. Numbers out
  // of range are ignored. "curuser" and the cache stay as they are.
  void DeleteUser(uint32_t user);

  void Commit();
  // The frame loop's deferred commit, with the time of a running clock in
  // milliseconds: changes waiting for a commit are committed once
  // kDeferredCommitMs have passed since a call first found them waiting.
  // It does not wait for another program's hold on the file (a backup tool
  // or a database browser reading it): a refused commit is tried again
  // kDeferredCommitMs later. A reader that keeps opening short transactions
  // yields the file only to a commit that waits for the one under way, so
  // once tries have been refused for kHeldBeforeBriefWaitMs, one waits up
  // to kBriefWaitMs (logged once while the hold lasts).
  void CommitWhenDue(uint32_t now);
  // Commits now, waiting for another program's hold on the file no longer
  // than kBriefWaitMs; what is refused waits for the frame loop's next try.
  void CommitBriefly();

  static constexpr int32_t kDeferredCommitMs = 1000;
  static constexpr int32_t kHeldBeforeBriefWaitMs = 3000;
  static constexpr int32_t kBriefWaitMs = 50;
  static constexpr int32_t kGlobalUser = -1;
  static constexpr int32_t kCurrentUser = -2;

 private:
  struct TKeyHash {
    size_t operator()(const TString& key) const;
  };

  bool IsCurrentUserNumber(int32_t user);
  void ForgetCurrentUser();

  TString mEncryptionKeyText;
  std::unique_ptr<TEncryption> mCipher;
  bool mWritable;
  std::unique_ptr<TPrefsStorage> mStorage;  // uses mCipher: declared after it
  TString mCurrentUserKey;
  int32_t mCurrentUser = kCurrentUser;      // kCurrentUser while unread
  std::unordered_map<TString, TString, TKeyHash> mCache;
  // Keys known not to be stored for the current user.
  std::unordered_set<TString, TKeyHash> mAbsent;
  // Whether CommitWhenDue has found changes waiting, and when it tries
  // next.
  bool mChangesWaiting = false;
  uint32_t mNextTry = 0;
  // Whether its last try was refused by another program's hold on the
  // file, since when (or since its last brief wait), and whether the hold
  // has been logged.
  bool mHeld = false;
  uint32_t mHeldSince = 0;
  bool mHoldLogged = false;
};

}  // namespace TL50
