/*
 * Signal handlers only add to a lock-free atomic count, and everything else happens on the main
 * thread. There, Poll turns the count and the clock into one close request and later one quit.
 * Install resets the shared state and the count and keeps the earlier handlers, which Uninstall
 * puts back either at the quit or when the engine's scope ends.
 */
#include "platform/main/close_signals.h"

#include <signal.h>

#include <atomic>

#include "core/base/debug_log.h"
#include "platform/engine/platform.h"
#include "platform/platform_data.h"

namespace TL50 {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

// This is the only state a handler touches; Poll reads it with relaxed order because no other data
// is published with it.
std::atomic<int> gReceived{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler must not lock");

struct TState {
  bool installed = false;
  // previous[i] holds the handler that was in place for kSignals[i].
  struct sigaction previous[2];
  bool closeAsked = false;
  uint64_t firstMs = 0;
  bool quitAsked = false;
};

TState& State() {
  static TState state;
  return state;
}

void OnSignal(int) { TCloseSignals::Count(); }

}  // namespace

void TCloseSignals::Count() { gReceived.fetch_add(1, std::memory_order_relaxed); }

void TCloseSignals::Install() {
  TState& state = State();
  // Uninstall comes first so that a repeated Install saves the earlier handlers rather than
  // OnSignal itself.
  Uninstall();
  state = TState();
  gReceived.store(0);
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // With SA_RESTART, system calls interrupted by a signal resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &action, &state.previous[i]);
  state.installed = true;
}

void TCloseSignals::Uninstall() {
  TState& state = State();
  if (!state.installed) return;
  for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &state.previous[i], nullptr);
  state.installed = false;
}

TCloseSignalAction TCloseSignals::Poll(uint64_t nowMs) {
  TState& state = State();
  const int received = gReceived.load(std::memory_order_relaxed);
  if (state.quitAsked || received == 0) return TCloseSignalAction::kNone;
  // For example, one signal polled at 1000 ms gives kClose; polling at 6000 ms with no second
  // signal finds the 5000 ms grace over and gives kQuit.
  const bool second = received >= 2;
  const bool graceOver = state.closeAsked && nowMs - state.firstMs >= kCloseSignalGraceMs;
  if (second || graceOver) {
    state.quitAsked = true;
    // From here quitAsked makes every Poll return kNone, and further signals reach the restored
    // handlers.
    Uninstall();
    return TCloseSignalAction::kQuit;
  }
  if (!state.closeAsked) {
    state.closeAsked = true;
    state.firstMs = nowMs;
    return TCloseSignalAction::kClose;
  }
  return TCloseSignalAction::kNone;
}

void ActOnCloseSignals(TPlatformData& data) {
  switch (TCloseSignals::Poll(data.shell->GetClockMs())) {
    case TCloseSignalAction::kClose:
      WriteLogLine("Close requested by a signal");
      data.shell->PostMessage(WM_CLOSE, 0, 0);
      break;
    case TCloseSignalAction::kQuit:
      WriteLogLine("Quitting: a second signal, or the game did not end after the first");
      if (TPlatform* platform = TPlatform::GetInstance()) platform->Quit(0);
      break;
    case TCloseSignalAction::kNone:
      break;
  }
}

}  // namespace TL50
