// SIGINT and SIGTERM as close requests, on a fake clock.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "platform/main/close_signals.h"

namespace TL50 {
namespace {

TEST(CloseSignalsTest, FirstSignalClosesSecondOrGraceQuits) {
  struct TStep {
    uint64_t atMs;
    int signals;  // counted just before this poll
    TCloseSignalAction expected;
  };
  struct TCase {
    const char* name;
    std::vector<TStep> steps;
  };
  constexpr TCloseSignalAction kNone = TCloseSignalAction::kNone;
  constexpr TCloseSignalAction kClose = TCloseSignalAction::kClose;
  constexpr TCloseSignalAction kQuit = TCloseSignalAction::kQuit;
  const TCase cases[] = {
      {"nothing without a signal", {{0, 0, kNone}, {100000, 0, kNone}}},
      {"a second signal quits at once",
       {{1000, 1, kClose}, {1100, 0, kNone}, {1200, 1, kQuit}, {1300, 1, kNone}}},
      {"the game did not end within the grace",
       {{1000, 1, kClose}, {1000 + kCloseSignalGraceMs - 1, 0, kNone},
        {1000 + kCloseSignalGraceMs, 0, kQuit}, {99000, 0, kNone}}},
      {"two signals before the loop looked", {{500, 2, kQuit}, {600, 0, kNone}}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.name);
    TCloseSignals::Install();
    for (const TStep& step : test.steps) {
      for (int i = 0; i < step.signals; ++i) TCloseSignals::Count();
      EXPECT_EQ(TCloseSignals::Poll(step.atMs), step.expected) << "at " << step.atMs;
    }
    TCloseSignals::Uninstall();
  }
}

// The earlier handlers are whatever the process had: the defaults, or the
// ones SDL set when an earlier test started its video in this process.
TEST(CloseSignalsTest, HandlersCountUntilTheQuitThenTheEarlierOnesAreBack) {
  struct sigaction before[2] = {};
  sigaction(SIGTERM, nullptr, &before[0]);
  sigaction(SIGINT, nullptr, &before[1]);
  TCloseSignals::Install();
  raise(SIGTERM);
  EXPECT_EQ(TCloseSignals::Poll(0), TCloseSignalAction::kClose);
  raise(SIGINT);
  EXPECT_EQ(TCloseSignals::Poll(1), TCloseSignalAction::kQuit);
  struct sigaction now[2] = {};
  sigaction(SIGTERM, nullptr, &now[0]);
  sigaction(SIGINT, nullptr, &now[1]);
  EXPECT_EQ(now[0].sa_handler, before[0].sa_handler);
  EXPECT_EQ(now[1].sa_handler, before[1].sa_handler);
  TCloseSignals::Uninstall();
}

}  // namespace
}  // namespace TL50
