/*
 * Loads an optional high-score server library from the program's folder with dlopen and forwards
 * high-score requests to it through function pointers looked up by name. Load keeps the module
 * only when every required entry is present, then creates one server object that each call passes
 * back. Configure gives that server the game's data, the request calls start its work, and
 * GetStatus and GetContents read its progress and reply. Without a loaded module the calls do
 * nothing, GetStatus answers 2 and GetContents answers empty. Unload frees the server and closes
 * the library; the destructor and the start of Load both run it.
 */
#include "core/online/hiscore_local_server.h"

#include <dlfcn.h>
#include <unistd.h>

#include "core/base/debug_log.h"

namespace TL50 {

namespace {

// Casts the dlsym result to the entry's function pointer type; the result is null when the library
// has no such symbol.
template <class Entry>
Entry Find(void* module, const char* name) {
  return reinterpret_cast<Entry>(dlsym(module, name));
}

}  // namespace

THiscoreLocalServer::~THiscoreLocalServer() { Unload(); }

void THiscoreLocalServer::Unload() {
  // The server is freed before dlclose, because the code of the free entry lives in the library.
  if (mModule != nullptr && mFree != nullptr) mFree(mServer);
  if (mModule != nullptr) dlclose(mModule);
  mModule = nullptr;
  // The function pointers are left as they are, but every caller checks mModule before using them.
  mServer = 0;
}

bool THiscoreLocalServer::Load(const TString& programFolder) {
  // Any library loaded earlier is released first, so a failed Load leaves nothing loaded.
  Unload();
  // Only the program's own folder: never a library found on a search path
  // or in the working folder.
  if (programFolder.IsEmpty() || programFolder.CharAt(0) != '/') return false;
  TString path = programFolder;
  // A separator is added only when missing, so "/a/b" and "/a/b/" lead to the same library path.
  if (path.CStr()[path.ByteLength() - 1] != '/') path.Append("/");
  path.Append(TRELLIS_HISCORE_SERVER_LIBRARY);
  // A library that is absent fails quietly, with no log line; only a library that is present but
  // cannot be loaded is logged.
  if (access(path.CStr(), F_OK) != 0) return false;
  void* module = dlopen(path.CStr(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* error = dlerror();
    WriteLogLine(TString::Format("THvHiscores: %s cannot be loaded: %s", TRELLIS_HISCORE_SERVER_LIBRARY,
                                 error != nullptr ? error : "unknown error"));
    return false;
  }
  // mSetInfo and mLoadDef are optional and stay out of the check below; every other entry is
  // required.
  mCreate = Find<HiscoreServerCreateEntry>(module, "HiscoreServer_CreateLocalServer");
  mSetInfo = Find<HiscoreServerSetInfoEntry>(module, "HiscoreServer_SetServerInfo");
  mLoadDef = Find<HiscoreServerLoadDefEntry>(module, "HiscoreServer_LoadServerDefFile");
  mRequestCategories =
      Find<HiscoreServerRequestCategoriesEntry>(module, "HiscoreServer_RequestCategoryInformation");
  mRequestScores = Find<HiscoreServerRequestScoresEntry>(module, "HiscoreServer_RequestScores");
  mSubmitScore = Find<HiscoreServerSubmitScoreEntry>(module, "HiscoreServer_SubmitScore");
  mSubmitMedals = Find<HiscoreServerSubmitMedalsEntry>(module, "HiscoreServer_SubmitMedals");
  mGetStatus = Find<HiscoreServerGetStatusEntry>(module, "HiscoreServer_GetStatus");
  mGetContents = Find<HiscoreServerGetContentsEntry>(module, "HiscoreServer_GetContents");
  mFree = Find<HiscoreServerFreeEntry>(module, "HiscoreServer_FreeLocalServer");
  if (mCreate == nullptr || mRequestCategories == nullptr || mRequestScores == nullptr || mSubmitScore == nullptr ||
      mSubmitMedals == nullptr || mGetStatus == nullptr || mGetContents == nullptr || mFree == nullptr) {
    WriteLogLine(TString::Format("THvHiscores: %s lacks a required entry; high scores go over HTTP",
                                 TRELLIS_HISCORE_SERVER_LIBRARY));
    dlclose(module);
    return false;
  }
  // The module is kept only after the check passes, so every failure path leaves mModule null.
  mModule = module;
  // One server object is created per successful Load and passed back to each entry afterwards.
  mServer = mCreate();
  WriteLogLine(TString::Format("THvHiscores: high scores are answered by %s", path.CStr()));
  return true;
}

void THiscoreLocalServer::Configure(const TString& gameId, const TString& keyText,
                                    const std::vector<TString>& gameModes, const std::vector<TString>& medalNames) {
  if (mModule == nullptr) return;
  // With an empty gameId, the server loads its own definition file when that entry exists.
  // Otherwise the modes and medals go through SetInfo, which is skipped when there are no modes.
  if (gameId.IsEmpty()) {
    if (mLoadDef != nullptr) mLoadDef(mServer);
    return;
  }
  if (gameModes.empty() || mSetInfo == nullptr) return;
  // These pointers borrow the caller's strings and are valid only for the duration of the call.
  std::vector<const char*> modes, medals;
  for (const TString& mode : gameModes) modes.push_back(mode.CStr());
  for (const TString& medal : medalNames) medals.push_back(medal.CStr());
  mSetInfo(mServer, gameId.CStr(), keyText.CStr(), modes.data(), int(modes.size()), medals.data(),
           int(medals.size()));
}

void THiscoreLocalServer::RequestCategories(const TString& gameId) {
  if (mModule != nullptr) mRequestCategories(mServer, gameId.CStr());
}

void THiscoreLocalServer::RequestScores(const TString& gameId, const TString& gameMode, const TString* category,
                                        const TString* account) {
  if (mModule == nullptr) return;
  // A null category or account reaches the library as a null pointer.
  mRequestScores(mServer, gameId.CStr(), gameMode.CStr(), category != nullptr ? category->CStr() : nullptr,
                 account != nullptr ? account->CStr() : nullptr);
}

void THiscoreLocalServer::SubmitScore(const TString& gameId, const TString& gameMode, const TString& account,
                                      const TString& password, const TString& guid, const TString& version,
                                      const TString& gameData, int32_t score, const TString& keyText,
                                      const TString& medals) {
  if (mModule == nullptr) return;
  mSubmitScore(mServer, gameId.CStr(), gameMode.CStr(), account.CStr(), password.CStr(), guid.CStr(),
               version.CStr(), gameData.CStr(), score, keyText.CStr(), medals.CStr());
}

void THiscoreLocalServer::SubmitMedals(const TString& gameId, const TString& gameMode, const TString& account,
                                       const TString& password, const TString& medals, const TString& keyText) {
  if (mModule == nullptr) return;
  mSubmitMedals(mServer, gameId.CStr(), gameMode.CStr(), account.CStr(), password.CStr(), medals.CStr(),
                keyText.CStr());
}

// Without a library the answer is 2, the same value as THiscoreClient::kRequestFailed.
int32_t THiscoreLocalServer::GetStatus() { return mModule != nullptr ? mGetStatus(mServer) : 2; }

TString THiscoreLocalServer::GetContents() {
  if (mModule == nullptr) return TString("");
  const char* contents = mGetContents(mServer);
  // A null reply from the library becomes an empty text.
  return contents != nullptr ? TString(contents) : TString("");
}

}  // namespace TL50
