#include "core/prefs/prefs_db.h"

#include "core/base/debug_log.h"
#include "core/base/encryption.h"
#include "core/file/engine_files.h"
#include "core/file/path_resolver.h"
#include "core/prefs/prefs_storage.h"
#include "core/settings/global_settings.h"

namespace TL50 {

namespace {
constexpr const char* kDatabaseName = kPrefsUserFile.CStr();
constexpr const char kCurrentUserKeyName[] = "curuser";
}  // namespace

size_t TPrefsDB::TKeyHash::operator()(const TString& key) const {
  // FNV-1a over the key's bytes.
  uint64_t hash = 14695981039346656037ull;
  const char* bytes = key.CStr();
  for (int32_t i = 0, n = bytes != nullptr ? key.ByteLength() : 0; i < n; ++i) {
    hash = (hash ^ uint8_t(bytes[i])) * 1099511628211ull;
  }
  return size_t(hash);
}

TPrefsDB::TPrefsDB(bool writable)
    : mEncryptionKeyText(GetGlobalSetting("encryptionkey", "")),
      mCipher(std::make_unique<TEncryption>(mEncryptionKeyText)),
      mWritable(writable),
      mCurrentUserKey(kCurrentUserKeyName) {
  TString path = ResolvePath(kDatabaseName, false);
  // Values written under another key would read as garbage in the next run
  // that has the right one, and overwrite the saved players: without a key
  // the file is left alone.
  if (mEncryptionKeyText.IsEmpty()) {
    WriteLogLine("TPrefsDB: no \"encryptionkey\" setting; preferences live in memory for this run and are not "
                 "saved");
    path = TString();
  }
  // Only a file on disk will do: a pack entry or a memory block registered
  // under the name cannot hold the database.
  if (path.IsNotEmpty() && (path.CharAt(0) == '@' || path.CharAt(0) == '&')) {
    WriteLogLine(TString::Format("TPrefsDB: \"%s\" names %s, which is no file on disk; preferences live in "
                                 "memory for this run",
                                 kDatabaseName, path.CStr()));
    path = TString();
  }
  // Without a file (both cases logged above) the storage is a memory copy.
  mStorage = std::make_unique<TPrefsStorage>(path, mWritable && path.IsNotEmpty(), mCipher.get());
}

TPrefsDB::~TPrefsDB() {
  mStorage.reset();  // commits when writable
  mCipher.reset();
}

bool TPrefsDB::IsCurrentUserNumber(int32_t user) {
  return user == kCurrentUser || (user >= 0 && user == GetCurrentUser());
}

void TPrefsDB::ForgetCurrentUser() { mCurrentUser = kCurrentUser; }

TString TPrefsDB::GetValue(const TString& key, const TString& defaultValue, int32_t user) {
  if (key != mCurrentUserKey && IsCurrentUserNumber(user)) {
    const auto cached = mCache.find(key);
    if (cached != mCache.end() && cached->second.IsNotEmpty()) return cached->second;
  }
  if (user == kGlobalUser) return mStorage->GetGlobalValue(key, defaultValue);
  if (IsCurrentUserNumber(user)) {
    const int32_t current = GetCurrentUser();
    if (current == kGlobalUser) return mStorage->GetGlobalValue(key, defaultValue);
    // Only stored values are cached: a default belongs to its caller. A key
    // the user has no value of is remembered as such; one that could not be
    // read is asked again next time.
    if (key != mCurrentUserKey && mAbsent.count(key) != 0) return defaultValue;
    TString value;
    if (!mStorage->FindUserValue(current, key, value)) {
      if (key != mCurrentUserKey && mStorage->WasLastFindAbsent()) mAbsent.insert(key);
      return defaultValue;
    }
    mCache[key] = value;
    return value;
  }
  return mStorage->GetUserValue(user, key, defaultValue);
}

int32_t TPrefsDB::GetInt(const TString& key, int32_t defaultValue, int32_t user) {
  return GetValue(key, TString::Format("%d", defaultValue), user).ToInt();
}

void TPrefsDB::SetValue(const TString& key, const TString& value, int32_t user, bool commit) {
  if (user < kCurrentUser) {
    WriteLogLine(TString::Format("TPrefsDB::SetValue: no user %d; \"%s\" not stored", user, key.CStr()));
    return;
  }
  const int32_t current = IsCurrentUserNumber(user) ? GetCurrentUser() : kCurrentUser;
  mAbsent.erase(key);
  if (user == kGlobalUser || current == kGlobalUser) {
    // The write may change "curuser": read it again on next use.
    ForgetCurrentUser();
    mStorage->SetGlobalValue(key, value);
  } else if (current >= 0) {
    if (mStorage->SetUserValue(current, key, value)) mCache[key] = value;
  } else {
    mStorage->SetUserValue(user, key, value);
  }
  if (commit && mWritable) mStorage->Commit();
}

void TPrefsDB::SetInt(const TString& key, int32_t value, int32_t user, bool commit) {
  SetValue(key, TString::Format("%d", value), user, commit);
}

int32_t TPrefsDB::GetCurrentUser() {
  if (mCurrentUser == kCurrentUser) {
    int32_t stored = GetInt(mCurrentUserKey, kGlobalUser, kGlobalUser);
    // A number of a user that does not exist (any more) means no user.
    if (stored < 0 || stored >= mStorage->GetUserCount()) stored = kGlobalUser;
    mCurrentUser = stored;
    mCache.clear();
    mAbsent.clear();
  }
  return mCurrentUser;
}

void TPrefsDB::SetCurrentUser(int32_t user) {
  if (user < 0) user = kGlobalUser;
  SetInt(mCurrentUserKey, user, kGlobalUser, false);
  mCurrentUser = user;
  mCache.clear();
  mAbsent.clear();
}

int32_t TPrefsDB::GetUserCount() const { return mStorage->GetUserCount(); }

void TPrefsDB::DeleteUser(uint32_t user) {
  // Later users move down by one: what is known of the current one may be
  // another user's.
  mAbsent.clear();
  if (user < uint32_t(mStorage->GetUserCount())) mStorage->RemoveUser(int32_t(user));
}

void TPrefsDB::Commit() {
  if (mWritable) mStorage->Commit();
}

void TPrefsDB::CommitWhenDue(uint32_t now) {
  if (!mWritable || mStorage->GetPendingCount() == 0) {
    mChangesWaiting = false;
    mHeld = false;
    mHoldLogged = false;
    return;
  }
  if (!mChangesWaiting) {
    mChangesWaiting = true;
    mNextTry = now + uint32_t(kDeferredCommitMs);
    return;
  }
  if (int32_t(now - mNextTry) < 0) return;
  const bool waitBriefly = mHeld && int32_t(now - mHeldSince) >= kHeldBeforeBriefWaitMs;
  if (waitBriefly && !mHoldLogged) {
    WriteLogLine(TString::Format("TPrefsDB: another program has held the preferences file for %d s; %d changes "
                                 "wait, and a commit waits for it briefly every %d s",
                                 int32_t(now - mHeldSince) / 1000, mStorage->GetPendingCount(),
                                 kHeldBeforeBriefWaitMs / 1000));
    mHoldLogged = true;
  }
  const TPrefsStorage::TCommitResult result = mStorage->TryCommit(waitBriefly ? kBriefWaitMs : 0);
  if (result == TPrefsStorage::TCommitResult::kWritten) {
    mChangesWaiting = false;
    mHeld = false;
    mHoldLogged = false;
    return;
  }
  // What was refused waits another while.
  const bool held = result == TPrefsStorage::TCommitResult::kHeld;
  if (held && (!mHeld || waitBriefly)) mHeldSince = now;
  mHeld = held;
  mNextTry = now + uint32_t(kDeferredCommitMs);
}

void TPrefsDB::CommitBriefly() {
  if (mWritable) mStorage->Commit(kBriefWaitMs);
}

}  // namespace TL50
