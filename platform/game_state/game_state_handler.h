// The base of game-state handlers: objects that watch every change of the
// game state and may answer queries in its place.
//
// Handlers connect the running game to the outside (reporting, portal hosts,
// plug-in modules). The interface passes plain NUL-terminated byte strings,
// not engine strings, so that a handler built apart from the engine can
// implement it: a plug-in's handler object has exactly this layout of
// virtual operations, in this order (the destructor first; the engine never
// calls a plug-in object's destructor through it).
//
// Every call is made on the main thread.
#pragma once

namespace TL50 {

class TGameStateHandler {
 public:
  TGameStateHandler() = default;
  virtual ~TGameStateHandler();
  TGameStateHandler(const TGameStateHandler&) = delete;
  TGameStateHandler& operator=(const TGameStateHandler&) = delete;

  // A game-state value was written. True consumes the change: the handlers
  // after this one are not told, and the game state's own reaction (the
  // "mute" volume) is skipped.
  virtual bool HandleMessage(const char* key, const char* value) = 0;

  // A value is read: the answer replaces the value so far (the base answers
  // currentValue). The text must stay valid until the next call on this
  // handler; the game state copies it at once.
  virtual const char* QueryState(const char* key, const char* currentValue);

  // Requests from outside, polled by the game; the base answers false.
  virtual bool QueryRestartMode();
  virtual bool QueryJumpToMenu();
  virtual bool QueryMuteGame();
  virtual bool QueryPaused();

  // Called once at shut-down, just before the handler is deleted.
  virtual void Stop();

  bool IsStopped() const { return mStopped; }

 protected:
  bool mStopped = false;
};

}  // namespace TL50
