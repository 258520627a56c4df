// A plug-in module as a game-state handler: a ".hvmod" shared library of
// the program's assets folder whose C table (plugin_abi.h) answers the
// handler's operations.
#pragma once

#include <vector>

#include "core/base/tstring.h"
#include "platform/game_state/game_state_handler.h"
#include "platform/plugin_abi.h"

namespace TL50 {

class TDllGameState : public TGameStateHandler {
 public:
  TDllGameState() = default;
  // Gives the table back to the module, then unloads it.
  ~TDllGameState() override;

  // Loads the module of that asset name and asks it for its table. Only a
  // file on disk inside assetsFolder is loaded: names that resolve to the
  // data folders, to pack entries or to memory are refused, with a log line.
  // False when the module cannot be found, loaded or asked; whatever was
  // loaded stays until the handler is deleted.
  bool Load(const TString& name, const TString& assetsFolder);

  // The file the module was loaded from (empty before a successful load).
  const TString& GetPath() const { return mPath; }

  bool HandleMessage(const char* key, const char* value) override;
  const char* QueryState(const char* key, const char* currentValue) override;
  bool QueryRestartMode() override;
  bool QueryJumpToMenu() override;
  bool QueryMuteGame() override;
  bool QueryPaused() override;

 private:
  void* mModule = nullptr;
  TrellisCreateHandlerEntry mCreate = nullptr;
  TrellisDestroyHandlerEntry mDestroy = nullptr;
  TrellisPluginHandler* mTable = nullptr;
  TString mPath;
};

// Start-up: every top-level asset name that contains ".hvmod", except
// "vanguard.hvmod", becomes a TDllGameState added to the game-state
// handlers when it loads. Returns the paths loaded, in the map's order.
std::vector<TString> LoadPluginModules(const TString& assetsFolder);

}  // namespace TL50
