// The local high-score server module ("hvservlet_stub.so" in the program's
// folder, never from a search path or the working folder): loaded when
// present and whole, it answers the high-score requests in place of HTTP.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/tstring.h"
#include "core/online/hiscore_server_abi.h"

namespace TL50 {

class THiscoreLocalServer {
 public:
  THiscoreLocalServer() = default;
  ~THiscoreLocalServer();  // frees the server, then the module
  THiscoreLocalServer(const THiscoreLocalServer&) = delete;
  THiscoreLocalServer& operator=(const THiscoreLocalServer&) = delete;

  // Loads the module from the folder (a path ending in "/") and makes its
  // server; false when there is no module there or it cannot be used
  // (logged, except when it is simply absent).
  bool Load(const TString& programFolder);
  bool IsLoaded() const { return mModule != nullptr; }

  // Hands the game's id, key, modes and medals over (when the module has
  // the entry), or lets it read its own definitions.
  void Configure(const TString& gameId, const TString& keyText, const std::vector<TString>& gameModes,
                 const std::vector<TString>& medalNames);

  void RequestCategories(const TString& gameId);
  void RequestScores(const TString& gameId, const TString& gameMode, const TString* category,
                     const TString* account);
  void SubmitScore(const TString& gameId, const TString& gameMode, const TString& account, const TString& password,
                   const TString& guid, const TString& version, const TString& gameData, int32_t score,
                   const TString& keyText, const TString& medals);
  void SubmitMedals(const TString& gameId, const TString& gameMode, const TString& account,
                    const TString& password, const TString& medals, const TString& keyText);
  // 0 running, 1 ready, other values failed.
  int32_t GetStatus();
  TString GetContents();

 private:
  void Unload();

  void* mModule = nullptr;
  int mServer = 0;
  HiscoreServerCreateEntry mCreate = nullptr;
  HiscoreServerSetInfoEntry mSetInfo = nullptr;
  HiscoreServerLoadDefEntry mLoadDef = nullptr;
  HiscoreServerRequestCategoriesEntry mRequestCategories = nullptr;
  HiscoreServerRequestScoresEntry mRequestScores = nullptr;
  HiscoreServerSubmitScoreEntry mSubmitScore = nullptr;
  HiscoreServerSubmitMedalsEntry mSubmitMedals = nullptr;
  HiscoreServerGetStatusEntry mGetStatus = nullptr;
  HiscoreServerGetContentsEntry mGetContents = nullptr;
  HiscoreServerFreeEntry mFree = nullptr;
};

}  // namespace TL50
