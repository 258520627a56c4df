// The script functions of the game state.
#include "platform/game_state/game_state.h"

namespace TL50 {

namespace {

// "_SetState" reaches whatever instance exists when it is called, not the
// one it was registered for.
void ScriptSetState(TString key, TString value) {
  if (TGameState* state = TGameState::GetInstance()) {
    state->SetState(key, value);
  }
}

}  // namespace

void RegisterGameStateFunctions(lua_State* L, TGameState* state) {
  RegisterScriptFunction(L, "GetState", state, &TGameState::GetState);
  RegisterScriptFunction(L, "_SetState", &ScriptSetState);
  RegisterScriptFunction(L, "QueryMuteGame", state, &TGameState::QueryMuteGame);
  RegisterScriptFunction(L, "QueryRestartMode", state, &TGameState::QueryRestartMode);
  RegisterScriptFunction(L, "QueryJumpToMenu", state, &TGameState::QueryJumpToMenu);
}

}  // namespace TL50
