// THvHiscores: construction, the local tables and medals, and the store.
#include "core/online/hiscores.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/base/debug_log.h"
#include "core/base/guid.h"
#include "core/base/log_once.h"
#include "core/file/atomic_file.h"
#include "core/file/engine_files.h"
#include "core/file/file_update_lock.h"
#include "core/file/lock_wait.h"
#include "core/file/path_resolver.h"
#include "core/file/tfile.h"
#include "core/online/game_server_host.h"
#include "core/online/hiscore_data.h"
#include "core/online/hiscore_store.h"
#include "core/settings/global_settings.h"

namespace TL50 {

namespace {

// The store's name as the game gives it: TFile opens it as it stands, while SaveStore first turns
// it into a path with ResolvePath.
constexpr const char* kStoreName = kHiscoreUserFile.CStr();

}  // namespace

// The cipher inside THiscoreData is built from the key, so the key is read first; an empty key is
// only logged and construction goes on. The game id falls back from "hvgamehandle" to "gamename".
// LoadStore needs mData and its cipher, so it runs after make_unique.
THvHiscores::THvHiscores(bool saveEnabled) {
  const TString key = GetGlobalSetting("encryptionkey", "");
  if (key.IsEmpty()) WriteLogLine("ERROR: No encryption key set before THvHiscores construction!");
  mData = std::make_unique<THiscoreData>(key, saveEnabled);
  mData->serverUrl = DefaultHiscoreUrl();
  mData->gameId = GetGlobalSetting("hvgamehandle", "");
  if (mData->gameId.IsEmpty()) mData->gameId = GetGlobalSetting("gamename", "");
  mData->version = GetGlobalSetting("version", "");
  LoadStore();
  LoadLocalServer();
  ReadHiscoreSettings();
  ReadServerOverride();
}

THvHiscores::~THvHiscores() {
  // What another copy kept from the file until now is saved as the game
  // ends, or said to be lost.
  if (mData->unsaved.empty()) return;
  // The count is taken before SaveStore, because a save that returns true has cleared the list.
  const size_t pending = mData->unsaved.size();
  if (!SaveStore()) {
    WriteLogLine(TString::Format("HiScores: the score data could not be saved as the game ends (another copy of "
                                 "the game held it past the wait, or it cannot be written); the last %zu changes "
                                 "of this run are lost",
                                 pending));
  }
}

void THvHiscores::SetContextValue(int32_t kind, const TString& value) {
  // Kinds other than 0, 1 and 2 are ignored. Setting the player empties lastAccount even when the
  // name has not changed.
  if (kind == 0 && !mData->languageFixed) mData->language = value;
  if (kind == 1) {
    mData->player = value;
    mData->lastAccount = "";
  }
  if (kind == 2) mData->gameMode = value;
}

bool THvHiscores::ApplyChange(THiscoreChange change) {
  // The change runs once now on what this copy holds. It is kept for replay only when it reports a
  // change and saving is on, so a change that returns false is never made again on the stored
  // file.
  const bool changed = change(mData->store);
  if (changed && mData->saveEnabled) mData->unsaved.push_back(std::move(change));
  return changed;
}

void THvHiscores::LogScore(int32_t score, bool keepBest, const TString& gameData) {
  THiscoreRow row;
  row.score = score;
  row.name = mData->player;
  row.gameData = gameData;
  row.version = mData->version;
  row.guid = CreateGuidString();
  const TString mode = mData->gameMode;
  // The mode and row are captured by value, so a replay in a later save inserts this game with the
  // mode, name and guid of this moment, not the current ones. Each call makes a new guid, so two
  // equal scores stay two rows.
  ApplyChange([mode, row, keepBest](THiscoreState& state) {
    InsertScore(state, mode, row, keepBest);
    return true;
  });
  // The save runs whatever it answers: a save that fails leaves the change pending for the next
  // one.
  SaveStore();
}

void THvHiscores::AwardMedal(const TString& name, int32_t type, const TString& gameData) {
  const TString player = mData->player;
  const TString mode = mData->gameMode;
  // Saves only when the award changed something; a medal already held leaves both the state and
  // the file alone.
  if (ApplyChange([player, mode, name, type, gameData](THiscoreState& state) {
        return TL50::AwardMedal(state, player, mode, name, type, gameData);
      })) {
    SaveStore();
  }
}

void THvHiscores::DeleteUserData(const TString& player) {
  ApplyChange([player](THiscoreState& state) {
    TL50::DeleteUserData(state, player);
    return true;
  });
  SaveStore();
}

int32_t THvHiscores::NumEarnedMedals() const {
  const auto medals = mData->store.medals.find(mData->player);
  return medals == mData->store.medals.end() ? 0 : int32_t(medals->second.size());
}

int32_t THvHiscores::NumMedalsToSubmit() const {
  const auto medals = mData->store.medals.find(mData->player);
  if (medals == mData->store.medals.end()) return 0;
  int32_t count = 0;
  // Counts the current player's medals still marked unsubmitted: for example, 3 medals with one
  // submitted give 2.
  for (const THiscoreMedal& medal : medals->second) count += medal.submitted ? 0 : 1;
  return count;
}

bool THvHiscores::GetMedalInfo(int32_t index, TString& name, int32_t& type, TString& gameMode,
                               TString& gameData) const {
  const auto medals = mData->store.medals.find(mData->player);
  // Out of range, or a player with no medals, answers false and leaves every output untouched.
  if (medals == mData->store.medals.end() || index < 0 || index >= int32_t(medals->second.size())) return false;
  const THiscoreMedal& medal = medals->second[size_t(index)];
  name = medal.name;
  type = MedalKindNumber(medal.kind);
  gameMode = medal.gameMode;
  gameData = medal.gameData;
  return true;
}

const THiscoreRow* THvHiscores::BestLocalRow(bool unsubmittedOnly) const {
  const auto table = mData->store.tables.find(mData->gameMode);
  if (table == mData->store.tables.end()) return nullptr;
  for (const THiscoreRow& row : table->second.rows) {
    // Answers the first matching row in the table's stored order; with unsubmittedOnly, submitted
    // rows are skipped. The pointer points into the held state and is good only until that state
    // changes or SaveStore moves a new state in.
    if (row.name == mData->player && !(unsubmittedOnly && row.submitted)) return &row;
  }
  return nullptr;
}

bool THvHiscores::GetPlayerScore(int32_t kind, int32_t& score, int32_t& rank, TString& text) const {
  // Kind 1 asks the server's answer; kind 0 takes the first unsubmitted local row, kind 2 the
  // first local row of any kind; other kinds answer false.
  if (kind == 1) return GetServerScore(score, rank, text);
  if (kind != 0 && kind != 2) return false;
  const THiscoreRow* row = BestLocalRow(kind == 0);
  if (row == nullptr) return false;
  score = row->score;
  rank = row->rank;
  text = row->gameData;
  return true;
}

int32_t THvHiscores::GetTableSize(bool local) const {
  if (!local) return int32_t(mData->downloaded.size());
  const auto table = mData->store.tables.find(mData->gameMode);
  return table == mData->store.tables.end() ? 0 : int32_t(table->second.rows.size());
}

bool THvHiscores::GetTableEntry(bool local, int32_t index, int32_t& rank, TString& name, bool& anonymous,
                                int32_t& score, TString& gameData) const {
  // Defaults to the downloaded server table; a local request switches to the current mode's table,
  // or fails when the mode has none.
  const std::vector<THiscoreRow>* rows = &mData->downloaded;
  if (local) {
    const auto table = mData->store.tables.find(mData->gameMode);
    if (table == mData->store.tables.end()) return false;
    rows = &table->second.rows;
  }
  if (index < 0 || index >= int32_t(rows->size())) return false;
  const THiscoreRow& row = (*rows)[size_t(index)];
  rank = row.rank;
  name = row.name;
  anonymous = row.anonymous;
  score = row.score;
  gameData = row.gameData;
  return true;
}

bool THvHiscores::GetUserAccount(TString& account, TString& password) const {
  const auto user = mData->store.users.find(mData->player);
  if (user == mData->store.users.end()) return false;
  account = user->second.account;
  password = user->second.password;
  return true;
}

void THvHiscores::LoadStore() {
  TFile file;
  // A missing file leaves the held state as it is.
  if (!file.Open(kStoreName, kFileModeRead)) return;
  const uint32_t size = file.GetSize();
  TStoreDecoding result = TStoreDecoding::kTooLong;
  std::string text;
  // A file above the limit is never read and stays kTooLong. A zero-size file skips Read and
  // decodes as kEmpty, which is silent.
  if (size <= kMaxHiscoreStoreBytes) {
    std::vector<uint8_t> bytes(size);
    const uint32_t got = size > 0 ? file.Read(bytes.data(), size) : 0;
    // Only the bytes actually read are decoded, so a short read usually fails the block or
    // checksum test.
    result = DecodeStore(bytes.data(), got, mData->cipher, text);
  }
  file.Close();
  if (result == TStoreDecoding::kEmpty) return;
  if (result != TStoreDecoding::kGood) {
    WriteLogLine(TString::Format("HiScores: %s Ignoring saved score data.", DescribeStoreDecoding(result)));
    return;
  }
  // A fault part-way keeps the entries read before it, in the held state.
  if (!ReadStoreText(text, mData->store)) {
    WriteLogLine("HiScores: the saved score data is not well-formed XML; only what came before the fault is read");
  }
}

bool THvHiscores::SaveStore() {
  // With saving off nothing is ever queued, and the answer is true so that the destructor reports
  // no loss.
  if (!mData->saveEnabled) return true;
  const TString location = ResolvePath(kStoreName, false);
  // An empty path, or one starting with '@' or '&', counts as having no user folder: the pending
  // changes are dropped and true is returned, so nothing is reported as lost later.
  if (location.IsEmpty() || location.CharAt(0) == '@' || location.CharAt(0) == '&') {
    WriteLogLineOnce(TString("THvHiscores::SaveStore"), TString("HiScores: no user folder; scores are not saved"));
    mData->unsaved.clear();
    return true;
  }
  const std::string path = location.CStr();
  // Another copy saves in a moment: past a short wait this copy's changes
  // stay pending for its next save (the last one as the game ends), and
  // nothing is written without the lock.
  TFileUpdateLock lock(path, 0600);
  if (!lock.Lock(SaveDeadline())) {
    // During the save as the game ends this line is not written; the destructor logs the loss
    // itself.
    if (!IsExitSaving()) {
      WriteLogLine("HiScores: another copy of the game is saving the score data (or it cannot be opened); this "
                   "copy's changes wait for its next save");
    }
    return false;
  }
  RemoveStaleTemporaries(path);
  // What is stored now, with this copy's changes made again on it; a
  // stored file that fails its checks is kept aside, and this copy's own
  // state takes its place.
  THiscoreState stored;
  std::string bytes;
  std::string text;
  // Starts as kTooLong, so a failed read counts as unreadable: the file is set aside and this
  // copy's state is written in its place.
  TStoreDecoding result = TStoreDecoding::kTooLong;
  if (lock.Read(&bytes, kMaxHiscoreStoreBytes)) {
    result = DecodeStore(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), mData->cipher, text);
  }
  // An empty file or one that decodes and parses whole can take the replay. A parse that fails
  // part-way counts as unreadable, and its partial result is then thrown away.
  const bool readable =
      result == TStoreDecoding::kEmpty || (result == TStoreDecoding::kGood && ReadStoreText(text, stored));
  if (readable) {
    // Each pending change runs again, in order, on the stored state. For example, if another copy
    // saved two new rows, this copy's logged score is inserted next to them and all three are
    // written.
    for (const THiscoreChange& change : mData->unsaved) change(stored);
  } else {
    const std::string aside = path + kSetAsideSuffix;
    // If the rename fails, the damaged file is simply overwritten by the write below.
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
      WriteLogLine(TString::Format("HiScores: the damaged score data is kept as %s", aside.c_str()));
    }
    // This copy's state already holds every pending change, so no replay is needed.
    stored = mData->store;
  }
  const std::vector<uint8_t> written = EncodeStore(BuildStoreText(stored), mData->cipher);
  // On failure both the held state and the pending list stay as they were, so the next save tries
  // the same changes again.
  if (written.empty() || !WriteFileAtomically(path, written.data(), written.size(), 0600)) {
    WriteLogLine("HiScores: the score data could not be saved; the last saved scores are kept");
    return false;
  }
  // Only once the write has succeeded does this copy take what it wrote, including entries that
  // other copies saved.
  mData->store = std::move(stored);
  mData->unsaved.clear();
  return true;
}

}  // namespace TL50
