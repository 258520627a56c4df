/*
 * Connects game-state traffic to the portal bridge singleton. HandleMessage matches each written
 * key against fixed names and calls the matching bridge command, and the Query methods read the
 * bridge's requests and modes back out. Only "windowmessage", "loadbroadcast", "sessionready" and,
 * in a bridge mode, "mute" return true; every other key returns false, so the value still reaches
 * the game state. The handler remembers whether the command line held "-wren" and keeps its last
 * text answer in mAnswer. Destroying the handler resets the bridge.
 */
#include "platform/portal/orca_vireo_handler.h"

#include <cstdlib>
#include <cstring>

#include "core/base/tstring.h"
#include "platform/game_state/game_state.h"
#include "platform/portal/portal_bridge.h"

namespace TL50 {

namespace {

// strtol with no end pointer reads leading digits only: "12abc" gives 12, and text with no leading
// digits gives 0.
int32_t IntOf(const char* text) { return int32_t(std::strtol(text, nullptr, 10)); }

TString GameStateValue(const char* key) {
  TGameState* state = TGameState::GetInstance();
  return state != nullptr ? state->GetState(key) : TString("");
}

// The integer after "-com_interval" and one separator character; -1 when
// the option is absent.
int32_t CommandInterval(const char* commandLine) {
  static const char kOption[] = "-com_interval";
  const char* at = std::strstr(commandLine, kOption);
  if (at == nullptr) return -1;
  at += sizeof(kOption) - 1;
  // When the option ends the line, the interval is 0. For "-com_interval=30", the "=" is skipped
  // and 30 is read.
  if (*at == '\0') return 0;
  return IntOf(at + 1);
}

// Every change of the game state comes here: most keys are none of the
// bridge's, which their first letter shows at once.
bool MayBeBridgeKey(const char* key) {
  // Each letter is the first letter of a key tested in HandleMessage. A new key with another first
  // letter must be added here, or it is dropped before the comparisons. An empty key's NUL falls
  // to the default case.
  switch (key[0]) {
    case 'b': case 'c': case 'g': case 'l': case 'm': case 'p': case 'r': case 's': case 'w':
      return true;
    default:
      return false;
  }
}

}  // namespace

TOrcaVireoHandler::~TOrcaVireoHandler() { TPortalBridge::Get().Reset(); }

bool TOrcaVireoHandler::HandleMessage(const char* key, const char* value) {
  if (key == nullptr || !MayBeBridgeKey(key)) return false;
  if (value == nullptr) value = "";
  TPortalBridge& bridge = TPortalBridge::Get();
  if (std::strcmp(key, "windowmessage") == 0) {
    bridge.OnHostEvent(IntOf(value));
    return true;
  }
  if (std::strcmp(key, "loadbroadcast") == 0) {
    bridge.SendLoadProgress(100);
    return true;
  }
  if (std::strcmp(key, "sessionready") == 0) {
    bridge.SendSessionReady();
    return true;
  }
  if (std::strcmp(key, "cmdline") == 0) {
    // In Vireo mode the line is read only for the interval, so mWren stays false there.
    if (bridge.IsVireoMode()) {
      bridge.SetCommandInterval(CommandInterval(value));
    } else if (std::strstr(value, "-wren") != nullptr) {
      mWren = true;
    }
  } else if (std::strcmp(key, "level") == 0) {
    // Level and sublevel are each sent with the other's current game-state value, so the bridge
    // always holds the pair.
    bridge.SetHostLevel(IntOf(value), GameStateValue("sublevel").ToInt());
  } else if (std::strcmp(key, "sublevel") == 0) {
    bridge.SetHostLevel(GameStateValue("level").ToInt(), IntOf(value));
  } else if (std::strcmp(key, "pause") == 0) {
    bridge.SetGamePaused(IntOf(value) != 0);
  } else if (std::strcmp(key, "mute") == 0) {
    // Without a bridge the game's own "mute" goes on to the game state.
    if (!bridge.IsBridgeMode()) return false;
    bridge.SetGameMuteRequest(IntOf(value) != 0);
    return true;
  } else if (std::strcmp(key, "breaknow") == 0) {
    bridge.SendGameBreak();
  } else if (std::strcmp(key, "score") == 0) {
    bridge.BroadcastScore(value);
  } else if (std::strcmp(key, "gamemode") == 0) {
    bridge.SendGameReady(value);
  } else if (std::strcmp(key, "gameover") == 0) {
    // The stored "score" value is submitted first, then the game end is sent, in that order.
    bridge.SubmitHostScore(GameStateValue("score"));
    bridge.SendGameEnd();
  } else if (std::strcmp(key, "restartbutton") == 0) {
    bridge.RequestHostRestart();
  }
  return false;
}

const char* TOrcaVireoHandler::QueryState(const char* key, const char* currentValue) {
  if (key == nullptr) return currentValue;
  TPortalBridge& bridge = TPortalBridge::Get();
  if (std::strcmp(key, "systemmode") == 0) {
    // The checks run in order, so a later mode overrides an earlier one: "wren" beats "orca",
    // which beats "vireo". With none set, the game's own value stays.
    const char* mode = nullptr;
    if (bridge.IsVireoMode()) mode = "vireo";
    if (bridge.IsOrcaMode()) mode = "orca";
    if (mWren) mode = "wren";
    if (mode == nullptr) return currentValue;
    mAnswer = mode;
    return mAnswer.c_str();
  }
  if (std::strcmp(key, "restartbutton") == 0) {
    // The answer is worked out again on each query from the session clock, so it turns to "1" once
    // the command interval's seconds have passed.
    mAnswer = bridge.IsComIntervalPassed() ? "1" : "0";
    return mAnswer.c_str();
  }
  return currentValue;
}

bool TOrcaVireoHandler::QueryRestartMode() { return TPortalBridge::Get().TakeRestartRequest(); }

bool TOrcaVireoHandler::QueryJumpToMenu() { return TPortalBridge::Get().TakeMenuRequest(); }

bool TOrcaVireoHandler::QueryMuteGame() { return TPortalBridge::Get().IsMutedByBridge(); }

bool TOrcaVireoHandler::QueryPaused() { return TPortalBridge::Get().IsSessionPaused(); }

}  // namespace TL50
