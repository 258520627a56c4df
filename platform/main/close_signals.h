// SIGINT and SIGTERM while the engine runs: the first asks the game to close,
// as the close box does (the game may ask "quit?" and go on, so a logout
// does not cut a game short). A second signal, or kCloseSignalGraceMs after
// the first without the program having ended, quits through TPlatform::Quit
// and the normal shut-down, which commits the preferences. Nothing ends the
// process on the spot; after that quit a further signal acts as it did
// before the engine started.
//
// Install, Uninstall and Poll run on the main thread; the handlers only
// count.
#pragma once

#include <cstdint>

namespace TL50 {

class TPlatformData;

constexpr uint64_t kCloseSignalGraceMs = 5000;

enum class TCloseSignalAction { kNone, kClose, kQuit };

class TCloseSignals {
 public:
  // Handlers for SIGINT and SIGTERM; the count starts from zero. The
  // handlers found are kept for Uninstall.
  static void Install();
  static void Uninstall();

  // What to do at this moment (a clock in milliseconds): kClose once for the
  // first signal; kQuit once for a second signal or when the grace after the
  // first has run out (the earlier handlers are back from then on);
  // otherwise kNone.
  static TCloseSignalAction Poll(uint64_t nowMs);

  // What a handler does with a signal (also for tests).
  static void Count();
};

// Polls with the shell's clock and acts: a close request as the window's
// close box makes it, or TPlatform::Quit(0). Called before every message
// read of the frame loop.
void ActOnCloseSignals(TPlatformData& data);

}  // namespace TL50
