/*
 * Wraps a plug-in shared library as a game-state handler. Load resolves the asset name and refuses
 * any file whose canonical path is not under the canonical assets folder. It then opens the file
 * with dlopen, looks up the create and destroy entries and keeps the table that the create entry
 * returns. Each handler operation reads its entry from that table through TableEntry, which treats
 * entries beyond the module's declared size as absent, so a missing entry gives the default
 * answer. LoadPluginModules runs Load over the asset map's names and passes each success to
 * TGameState::AddHandler.
 */
#include "platform/plugin/dll_game_state.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstddef>

#include "core/base/debug_log.h"
#include "core/file/asset_map.h"
#include "core/file/path_resolver.h"
#include "platform/game_state/game_state.h"

namespace TL50 {

namespace {

// The canonical form of an existing path; empty when it does not exist.
TString CanonicalPath(const TString& path) {
  // realpath writes at most PATH_MAX bytes, including the NUL, into resolved. It follows symbolic
  // links and removes "." and "..", so a name such as "assets/../x.hvmod" is judged by where it
  // really lies.
  char resolved[PATH_MAX];
  if (path.IsEmpty() || realpath(path.CStr(), resolved) == nullptr) return TString();
  return TString(resolved);
}

// True when the canonical path lies below the canonical folder.
bool IsInsideFolder(const TString& path, const TString& folder) {
  if (path.IsEmpty() || folder.IsEmpty()) return false;
  // The trailing slash stops a sibling such as "/opt/game/assets2/a.hvmod" from matching the
  // folder "/opt/game/assets", and the strict length test refuses the folder itself.
  const TString prefix = folder.Concat("/");
  return path.ByteLength() > prefix.ByteLength() &&
         TString(path.CStr(), unsigned(prefix.ByteLength())) == prefix;
}

// The table's entry when the module's table is long enough to hold it.
template <class Entry>
Entry TableEntry(const TrellisPluginHandler* table, Entry TrellisPluginHandler::*member,
                 size_t offset) {
  // On a 64-bit build, a table whose size is 16 holds size and HandleMessage only. HandleMessage,
  // at offset 8, passes (16 < 16 is false), but QueryState, at offset 16, fails (16 < 24) and
  // reads as null.
  if (table == nullptr || table->size < offset + sizeof(Entry)) return nullptr;
  return table->*member;
}

// offsetof needs the member's name, so the macro builds both the member pointer and its offset
// from the one name.
#define TRELLIS_ENTRY(table, name) \
  TableEntry(table, &TrellisPluginHandler::name, offsetof(TrellisPluginHandler, name))

// A yes-or-no question to the module; no entry answers no.
bool AskFlag(int (*entry)(TrellisPluginHandler*), TrellisPluginHandler* table) {
  return entry != nullptr && entry(table) != 0;
}

}  // namespace

TDllGameState::~TDllGameState() {
  // The table goes back to the module's destroy entry before dlclose, because that entry's code
  // lives in the module.
  if (mTable != nullptr && mDestroy != nullptr) mDestroy(mTable);
  mTable = nullptr;
  if (mModule != nullptr) dlclose(mModule);
  mModule = nullptr;
  mCreate = nullptr;
  mDestroy = nullptr;
}

bool TDllGameState::Load(const TString& name, const TString& assetsFolder) {
  const TString location = ResolvePath(name, true);
  if (location.IsEmpty()) return false;
  // Code runs only from the program's own files: never from the per-user
  // folders, which anyone running as the player can write.
  const TString path = CanonicalPath(location);
  if (!IsInsideFolder(path, CanonicalPath(assetsFolder))) {
    WriteLogLine(TString::Format(
        "TDllGameState::Load: %s is not a file of the assets folder; not loaded", name.CStr()));
    return false;
  }
  mModule = dlopen(path.CStr(), RTLD_NOW | RTLD_LOCAL);
  if (mModule == nullptr) {
    const char* error = dlerror();
    WriteLogLine(TString::Format("TDllGameState::Load: %s: %s", name.CStr(),
                                 error != nullptr ? error : "cannot be loaded"));
    return false;
  }
  // Both entries must be found. When a lookup fails, mModule stays open, and the destructor closes
  // it once the caller deletes the handler.
  mCreate = reinterpret_cast<TrellisCreateHandlerEntry>(dlsym(mModule, TRELLIS_PLUGIN_CREATE_ENTRY));
  mDestroy =
      reinterpret_cast<TrellisDestroyHandlerEntry>(dlsym(mModule, TRELLIS_PLUGIN_DESTROY_ENTRY));
  if (mCreate == nullptr || mDestroy == nullptr) return false;
  // A null table is the module refusing to load.
  mTable = mCreate();
  if (mTable == nullptr) return false;
  // mPath is set only after every step succeeds, so GetPath stays empty for any failed load.
  mPath = path;
  return true;
}

bool TDllGameState::HandleMessage(const char* key, const char* value) {
  auto entry = TRELLIS_ENTRY(mTable, HandleMessage);
  return entry != nullptr && entry(mTable, key, value) != 0;
}

const char* TDllGameState::QueryState(const char* key, const char* currentValue) {
  auto entry = TRELLIS_ENTRY(mTable, QueryState);
  // Without the entry, or when the entry answers null, the value read stays as it is.
  if (entry == nullptr) return currentValue;
  const char* answer = entry(mTable, key, currentValue);
  return answer != nullptr ? answer : currentValue;
}

bool TDllGameState::QueryRestartMode() {
  return AskFlag(TRELLIS_ENTRY(mTable, QueryRestartMode), mTable);
}

bool TDllGameState::QueryJumpToMenu() {
  return AskFlag(TRELLIS_ENTRY(mTable, QueryJumpToMenu), mTable);
}

bool TDllGameState::QueryMuteGame() { return AskFlag(TRELLIS_ENTRY(mTable, QueryMuteGame), mTable); }

bool TDllGameState::QueryPaused() { return AskFlag(TRELLIS_ENTRY(mTable, QueryPaused), mTable); }

std::vector<TString> LoadPluginModules(const TString& assetsFolder) {
  std::vector<TString> loaded;
  TString name;
  while (GetNextAssetName("", &name, false)) {
    // The extension test is a substring search, so a name with ".hvmod" anywhere in it qualifies;
    // "vanguard.hvmod" is always skipped.
    if (name == "vanguard.hvmod" || name.Find(TRELLIS_PLUGIN_EXTENSION) < 0) continue;
    TDllGameState* module = new TDllGameState();
    if (module->Load(name, assetsFolder)) {
      // The path is copied before the handler goes to AddHandler, and from then on it is not
      // deleted here. Deleting a failed handler also closes whatever Load opened.
      loaded.push_back(module->GetPath());
      TGameState::AddHandler(module);
    } else {
      delete module;
    }
  }
  return loaded;
}

}  // namespace TL50
