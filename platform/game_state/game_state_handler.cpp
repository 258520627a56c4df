/*
 * Gives the default handler behaviour: pass-through reads, negative answers to every poll, and a
 * Stop that only marks the handler stopped.
 */
#include "platform/game_state/game_state_handler.h"

namespace TL50 {

TGameStateHandler::~TGameStateHandler() = default;

// Returning the given pointer leaves the value unchanged for the next handler.
const char* TGameStateHandler::QueryState(const char*, const char* currentValue) {
  return currentValue;
}

bool TGameStateHandler::QueryRestartMode() { return false; }
bool TGameStateHandler::QueryJumpToMenu() { return false; }
bool TGameStateHandler::QueryMuteGame() { return false; }
bool TGameStateHandler::QueryPaused() { return false; }

void TGameStateHandler::Stop() { mStopped = true; }

}  // namespace TL50
