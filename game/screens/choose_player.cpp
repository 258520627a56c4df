/*
 * Connects the choose-player screen to its script. The constructor exposes three member functions
 * to the script, and PostChildrenInit sends the player list once the children exist. The two
 * getters read the selection back from the toggled buttons and the game app's users.
 */
#include "game/screens/choose_player.h"

#include <algorithm>

#include "core/base/debug_log.h"
#include "core/window/button.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/app/game_app.h"
#include "game/app/window_script_globals.h"
#include "game/windows/script_state.h"

namespace TL50 {

TChoosePlayer::TChoosePlayer() {
  if (TWindowScriptGlobals* globals = TWindowScriptGlobals::GetInstance()) {
    // The bindings are made only when the script globals exist; without them the script cannot
    // reach these functions.
    globals->Bind(this, "SetPlayerChoices", this, &TChoosePlayer::SetPlayerChoices);
    globals->Bind(this, "GetCurrentSelectedUser", this, &TChoosePlayer::GetCurrentSelectedUser);
    globals->Bind(this, "GetSelectedPlayerName", this, &TChoosePlayer::GetSelectedPlayerName);
  }
}

TWindow* TChoosePlayer::Create() { return new TChoosePlayer(); }

const void* TChoosePlayer::GetClassId() { return reinterpret_cast<const void*>(&TChoosePlayer::Create); }

TChoosePlayer::~TChoosePlayer() = default;

void TChoosePlayer::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  SetPlayerChoices();
}

void TChoosePlayer::SetPlayerChoices() {
  TGameApp* app = TGameApp::GetInstance();
  TWindowManager* manager = GetWindowManager();
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  if (app == nullptr || script == nullptr) {
    WriteLogLine("TChoosePlayer::SetPlayerChoices: no players or no window script; the list is not sent");
    return;
  }
  const int count = app->GetNumUsers();
  const int current = app->GetCurrentUser();
  lua_State* L = script->GetLuaState();
  if (!PushScriptFunction(L, "UpdatePlayerChoices", "TChoosePlayer::SetPlayerChoices")) return;
  // Arguments follow the function in call order: the current user, the full user count, then the
  // name table. With 12 users the count is 12 while the table holds entries 1 to 10.
  lua_pushinteger(L, current);
  lua_pushinteger(L, count);
  const int shown = std::min(count, kMaxChoices);
  lua_createtable(L, shown, 0);
  for (int user = 0; user < shown; ++user) {
    const TString name = app->GetUserName(user);
    lua_pushlstring(L, name.CStr(), size_t(name.ByteLength()));
    // rawseti with -2 stores into the table just beneath the pushed name and pops it; Lua arrays
    // start at 1, so user 0 lands at index 1.
    lua_rawseti(L, -2, user + 1);
  }
  // Three arguments and no results; the function pushed first is consumed by the call.
  script->RunFunction(3, 0);
}

int TChoosePlayer::GetCurrentSelectedUser() {
  for (int i = 0; i < kMaxChoices; ++i) {
    // Depth -1 searches the whole subtree; a missing window or one that is no button is skipped.
    const TButton* button = WindowCast<TButton>(FindWindow(TString::Format("button%d", i), -1));
    if (button != nullptr && button->IsOn()) return i;
  }
  return 0;
}

TString TChoosePlayer::GetSelectedPlayerName() {
  TGameApp* app = TGameApp::GetInstance();
  // Without the game app the name is empty; otherwise it is the user at the selected index, which
  // is 0 when no button is on.
  return app != nullptr ? app->GetUserName(GetCurrentSelectedUser()) : TString("");
}

}  // namespace TL50
