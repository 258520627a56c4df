// The game state: a process-wide table of named text values shared between
// the game's code and its scripts ("mute" and whatever else the game
// reports), and the chain of game-state handlers that see every change.
//
// A write (SetState) is stored and then offered to each handler in
// registration order until one consumes it; a read (GetState) passes the
// stored value through every handler, each of which may replace it. The game
// polls the handlers for requests from outside (mute, restart, jump to the
// menu).
//
// The instance exists only while the engine does: the engine object installs
// a game-state host (its script state and the sound volume) for its
// lifetime, and GetInstance makes the instance on first use while a host is
// installed. The handler list is separate from the instance: handlers may be
// added before the instance exists. Main thread only; nothing here locks.
#pragma once

#include <cstdint>
#include <map>

#include <lua.hpp>

#include "core/base/tstring.h"
#include "core/script/script_binding.h"

namespace TL50 {

class TGameStateHandler;

// What the game state needs of the running engine.
class IGameStateHost {
 public:
  virtual ~IGameStateHost() = default;
  // The state the script functions are registered on when the instance is
  // made (the window script's); null: none are registered.
  virtual lua_State* GetGameStateScript() = 0;
  // The sound manager's master volume (group -1); 0 without a sound manager.
  virtual float GetMasterVolume() = 0;
  // Does nothing without a sound manager.
  virtual void SetMasterVolume(float volume) = 0;
};

// The engine object installs itself at start-up and removes itself (null)
// at shut-down. Without a host GetInstance answers null.
void SetGameStateHost(IGameStateHost* host);
IGameStateHost* GetGameStateHost();

class TGameState {
 public:
  // The instance; made on first use while a host is installed (its script
  // functions are then registered on the host's script state); null while
  // there is no host.
  static TGameState* GetInstance();

  // Appends a handler to the process-wide list; from here the game state
  // owns it (it is stopped and deleted by DestroyGameState). Null is
  // ignored. Works before the instance exists.
  static void AddHandler(TGameStateHandler* handler);
  // The number of registered handlers.
  static int32_t GetHandlerCount();

  virtual ~TGameState();
  TGameState(const TGameState&) = delete;
  TGameState& operator=(const TGameState&) = delete;

  // Stores the value and tells the handlers in order until one consumes it.
  // A key written as "++name" counts name's value up by one (the value
  // given is ignored). Unless a handler consumed it, a change of "mute"
  // between zero and non-zero saves and silences, or restores, the master
  // volume.
  void SetState(const TString& key, const TString& value);
  // SetState with the number as decimal text.
  void SetStateInt(const TString& key, int32_t value);
  // The stored value (a missing key is added empty), passed through every
  // handler's QueryState in order.
  TString GetState(const TString& key);

  // True when a handler asks for it (asked in order, stopping at the first
  // true).
  bool QueryRestartMode();
  bool QueryJumpToMenu();
  // A handler asks for mute, or "mute" read as an integer is not 0.
  bool QueryMuteGame();

  // The master volume kept while the game is muted through "mute".
  float GetSavedVolume() const { return mSavedVolume; }

  // Scripts bound to this object stop reaching it once it is destroyed.
  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  TGameState() = default;
  void ApplyMuteChange(const TString& oldValue, const TString& newValue);

  std::map<TString, TString> mValues;
  float mSavedVolume = 0.0f;
  TScriptLiveness mLiveness;

  friend void DestroyGameState();
};

// Shut-down: stops and deletes every handler in list order, empties the
// list, then deletes the instance (when there is one). A later
// GetInstance makes a fresh instance while a host is installed.
void DestroyGameState();

// Registers "GetState", "_SetState", "QueryMuteGame", "QueryRestartMode"
// and "QueryJumpToMenu" as globals of L, bound to the game state.
void RegisterGameStateFunctions(lua_State* L, TGameState* state);

}  // namespace TL50
