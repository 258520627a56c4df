// The state behind THvHiscores (hiscores.h): its context, the store's
// contents, the request in flight and the last replies.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "core/base/encryption.h"
#include "core/base/tstring.h"
#include "core/online/hiscore_local_server.h"
#include "core/online/hiscore_state.h"
#include "core/online/hiscores.h"
#include "core/online/simple_http.h"

namespace TL50 {

struct THiscoreCategory {
  TString id;
  TString name;
};

// The kinds of request.
constexpr int32_t kHiscoreRequestNone = -1;
constexpr int32_t kHiscoreRequestSubmit = 0;
constexpr int32_t kHiscoreRequestScores = 1;
constexpr int32_t kHiscoreRequestCategories = 2;

struct THiscoreData {
  THiscoreData(const TString& key, bool save) : keyText(key), cipher(key), saveEnabled(save) {}

  TString gameId;
  TString keyText;
  TString language = "en";
  TString version;
  TString player = "";
  TString gameMode = "";

  int32_t pendingKind = kHiscoreRequestNone;
  TSimpleHttp http;
  std::vector<THiscoreCategory> categories;
  TString serverUrl;
  TString lastMessage = "";
  TString lastReply = "";
  TString lastAccount = "";
  std::vector<THiscoreRow> downloaded;
  int32_t playerRow = -1;

  THiscoreState store;
  // This copy's changes since its last save, in order: a save makes them
  // again on what is stored then, which another copy may have changed.
  std::vector<THiscoreChange> unsaved;
  // What the submission in flight concerns, by name: the table of this
  // game mode, and this player's medals.
  bool pendingTable = false;
  TString pendingTableMode;
  bool pendingMedals = false;
  TString pendingMedalsPlayer;

  bool languageFixed = false;
  TString defaultError = "";
  TEncryption cipher;
  bool saveEnabled;
  THiscoreLocalServer localServer;
  THiscoreReplySource* replySource = nullptr;
};

}  // namespace TL50
