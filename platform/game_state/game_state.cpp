/*
 * Keeps the game-state table and the process-wide handler chain. Writes go into mValues and are
 * then offered to the handlers until one consumes them. Reads take the stored value and let every
 * handler rewrite it in turn. The instance exists only while a host is installed. DestroyGameState
 * is the single teardown path for both the handlers and the instance.
 */
#include "platform/game_state/game_state.h"

#include <cstring>
#include <vector>

#include "platform/game_state/game_state_handler.h"

namespace TL50 {

namespace {

// Both are set and cleared only through SetGameStateHost, GetInstance and DestroyGameState.
IGameStateHost* gHost = nullptr;
TGameState* gInstance = nullptr;

// Registration order; owned.
std::vector<TGameStateHandler*>& Handlers() {
  // A function-local static is built on first use, so AddHandler works before the instance exists
  // or during static start-up.
  static std::vector<TGameStateHandler*> handlers;
  return handlers;
}

const char kIncrementPrefix[] = "++";

// Handlers may register further handlers while they are called, so the
// list is walked by index.

// Asks the handlers in order; true at the first that says yes.
bool AnyHandlerSays(bool (TGameStateHandler::*query)()) {
  std::vector<TGameStateHandler*>& handlers = Handlers();
  for (size_t i = 0; i < handlers.size(); ++i) {
    if ((handlers[i]->*query)()) {
      return true;
    }
  }
  return false;
}

}  // namespace

void SetGameStateHost(IGameStateHost* host) { gHost = host; }

IGameStateHost* GetGameStateHost() { return gHost; }

TGameState* TGameState::GetInstance() {
  // Without a host nothing is made and null is returned. Functions are registered only at
  // creation, so a script state has them once per instance.
  if (!gInstance && gHost) {
    gInstance = new TGameState();
    if (lua_State* L = gHost->GetGameStateScript()) {
      RegisterGameStateFunctions(L, gInstance);
    }
  }
  return gInstance;
}

void TGameState::AddHandler(TGameStateHandler* handler) {
  if (handler) {
    Handlers().push_back(handler);
  }
}

int32_t TGameState::GetHandlerCount() { return static_cast<int32_t>(Handlers().size()); }

TGameState::~TGameState() = default;

void TGameState::SetState(const TString& key, const TString& value) {
  TString name = key;
  TString stored = value;
  // A two-byte compare. For "++score" with score reading "4", name becomes "score" and stored
  // becomes "5". The count comes from GetState, so it uses the value after the handlers' rewrites;
  // text that is not a number counts from whatever ToInt gives.
  if (std::strncmp(key.CStr(), kIncrementPrefix, 2) == 0) {
    name = key.Substring(2);
    stored = TString::Format("%d", GetState(name).ToInt() + 1);
  }

  auto found = mValues.find(name);
  // The previous value is captured before the overwrite so that ApplyMuteChange can compare the
  // two; a missing key counts as empty.
  const TString oldValue = found == mValues.end() ? TString() : found->second;
  mValues[name] = stored;

  std::vector<TGameStateHandler*>& handlers = Handlers();
  for (size_t i = 0; i < handlers.size(); ++i) {
    // The value is already stored when handlers are told. A consuming handler stops the walk and
    // also skips the mute reaction below.
    if (handlers[i]->HandleMessage(name.CStr(), stored.CStr())) {
      return;
    }
  }

  if (name == TString("mute")) {
    ApplyMuteChange(oldValue, stored);
  }
}

void TGameState::SetStateInt(const TString& key, int32_t value) {
  SetState(key, TString::Format("%d", value));
}

TString TGameState::GetState(const TString& key) {
  // operator[] inserts an empty entry for a missing key, so a read also adds the key.
  TString value = mValues[key];
  std::vector<TGameStateHandler*>& handlers = Handlers();
  for (size_t i = 0; i < handlers.size(); ++i) {
    // Each handler receives the previous handler's answer, not the stored value; a null answer
    // becomes empty.
    const char* answer = handlers[i]->QueryState(key.CStr(), value.CStr());
    // A handler's answer may be the very buffer it was given; copy first.
    value = TString(answer ? answer : "");
  }
  return value;
}

bool TGameState::QueryRestartMode() { return AnyHandlerSays(&TGameStateHandler::QueryRestartMode); }

bool TGameState::QueryJumpToMenu() { return AnyHandlerSays(&TGameStateHandler::QueryJumpToMenu); }

bool TGameState::QueryMuteGame() {
  // The handlers are asked first; the "mute" read only happens when none says yes, and that read
  // runs through every handler's QueryState.
  return AnyHandlerSays(&TGameStateHandler::QueryMuteGame) || GetState("mute").ToInt() != 0;
}

void TGameState::ApplyMuteChange(const TString& oldValue, const TString& newValue) {
  const bool wasMuted = oldValue.ToInt() != 0;
  const bool muted = newValue.ToInt() != 0;
  // Only a crossing between zero and non-zero acts. "0" to "1" with volume 0.8 saves 0.8 and sets
  // 0. "1" to "2" does nothing. "1" to "0" restores 0.8.
  if (muted == wasMuted || !gHost) {
    return;
  }
  if (muted) {
    mSavedVolume = gHost->GetMasterVolume();
    gHost->SetMasterVolume(0.0f);
  } else {
    gHost->SetMasterVolume(mSavedVolume);
    mSavedVolume = 0.0f;
  }
}

void DestroyGameState() {
  std::vector<TGameStateHandler*>& handlers = Handlers();
  // Take the list first: a handler's Stop or destructor must not see
  // half-deleted neighbours through it.
  std::vector<TGameStateHandler*> stopping;
  // The process-wide list is empty from here, so the loop walks a private copy that is not
  // disturbed by what the handlers do.
  stopping.swap(handlers);
  for (TGameStateHandler* handler : stopping) {
    handler->Stop();
    delete handler;
  }
  // Deleting null is harmless when no instance was ever made.
  delete gInstance;
  gInstance = nullptr;
}

}  // namespace TL50
